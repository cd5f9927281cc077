// Terms and conditions asked once at start-up.
#pragma once

// 0 when accepted (or accepted before), negative when declined.
int dlg_terms_prompt();
