// The code a print ends with: a job's own failure comes before what the toolkit answered.
#include "app/printcmd.h"

#include "app/printfile.h"
#include "platform/language.h"
#include "plotgl/plotprint.h"
#include "ui2/printfix.h"
#include "ui2/uitext.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

// Checks the two ends of a print: print_result_code, which merges a job's code with the toolkit's
// answer, and print_failure_text, which turns a failure code and its PrintFailure into a sentence.
// Both tests are tables of inputs with the expected outcome, and the second runs its table once
// per language.
TEST(PrintResult, TheJobsFailureBeforeTheToolkitsAnswer)
{
    const struct {
        int job, toolkit, want;
    } rows[] = {
        {0, UI2_PRINT_OK, 0},
        {0, UI2_PRINT_CANCEL, 1},
        {0, UI2_PRINT_FAILED, PRINT_ERR_PRINTER},
        {PRINT_ERR_MEMORY, UI2_PRINT_OK, PRINT_ERR_MEMORY},
        {PRINT_ERR_MEMORY, UI2_PRINT_CANCEL, PRINT_ERR_MEMORY},
        {PRINT_ERR_MEMORY, UI2_PRINT_FAILED, PRINT_ERR_MEMORY},
        {PRINT_ERR_PRINTER, UI2_PRINT_CANCEL, PRINT_ERR_PRINTER},
        {1, UI2_PRINT_OK, 0},  // nothing to print is no failure
    };
    // With job 0 or 1 the toolkit's answer decides, so a cancel gives 1; a failed job keeps its
    // own code whichever answer comes with it.
    for (const auto& r : rows)
        EXPECT_EQ(print_result_code(r.job, r.toolkit), r.want) << "job " << r.job << ", toolkit " << r.toolkit;
}

// The message of a failed print names the file or printer and the reason, in the UI
// language; a name that itself holds "%s" stays as it is.
TEST(PrintFailureText, NamesTargetAndReasonInTheUiLanguage)
{
    // The system's wording can differ between platforms and locales, so it is fetched at run time
    // and not written into the table.
    const std::string gone = std::strerror(ENOENT);
    // In PrintFailure the number after the target is 1 for a file and 0 for a printer. It matters
    // for PRINT_ERR_PRINTER, which gets the file sentence in the last row. With error number 0 and
    // no reason text, the sentence leaves the reason out.
    const struct {
        int code;
        PrintFailure failure;
        std::string english, german;
    } rows[] = {
        {PRINT_ERR_FILE, {"/tmp/a%sb.pdf", 1, ENOENT, ""},
         "The sheets could not be printed into the file \"/tmp/a%sb.pdf\": " + gone + ". Nothing was printed.",
         "Die Blätter konnten nicht in die Datei „/tmp/a%sb.pdf“ gedruckt werden: " + gone +
             ". Es wurde nichts gedruckt."},
        {PRINT_ERR_NO_PRINTER, {"pdf", 0, 0, ""},
         "The print server does not know the printer \"pdf\". Nothing was printed.",
         "Der Druckserver kennt den Drucker „pdf“ nicht. Es wurde nichts gedruckt."},
        {PRINT_ERR_PRINTER, {"laser", 0, 0, "out of paper"},
         "The printer \"laser\" reported an error: out of paper. The document was not printed completely.",
         "Der Drucker „laser“ hat einen Fehler gemeldet: out of paper. Das Dokument wurde nicht vollständig gedruckt."},
        {PRINT_ERR_PRINTER, {"laser", 0, 0, ""},
         "The printer \"laser\" reported an error. The document was not printed completely.",
         "Der Drucker „laser“ hat einen Fehler gemeldet. Das Dokument wurde nicht vollständig gedruckt."},
        {PRINT_ERR_PRINTER, {"/tmp/out.pdf", 1, 0, ""},
         "The sheets could not be printed into the file \"/tmp/out.pdf\". Nothing was printed.",
         "Die Blätter konnten nicht in die Datei „/tmp/out.pdf“ gedruckt werden. Es wurde nichts gedruckt."},
    };
    for (int lang : {1031, 1033}) {
        // The language must be selected before the text is built, because print_failure_text is
        // not told which one to use.
        lang_select_id(lang);
        for (const auto& r : rows)
            EXPECT_EQ(ui2_wx_text(print_failure_text(r.code, r.failure).c_str()).utf8_string(),
                      lang == 1031 ? r.german : r.english)
                << lang << ": " << r.failure.target;
    }
    // Without this the last forced language, 1033, would stay selected for later tests.
    lang_select();
}
