// File URLs of stored file references: "file:///D:/lib/oak.jpg" (a drive path),
// "file:///home/me/oak.jpg" (a POSIX path) and the relative "file:textures/oak.jpg",
// with percent-encoding of everything but unreserved characters, '/' and ':'.
#pragma once
#include <string>

// The scheme of a URL in lower case ("" when the text has none; a drive letter is no
// scheme); false when the text is empty.
bool fileurl_scheme(const std::u16string& text, std::u16string* scheme);
// The file URL of a path (either separator); false for an empty path.
bool fileurl_from_path(const std::u16string& path, std::u16string* url);
// The path of a file URL, '/' separated; false when the text is no file URL or a
// percent escape is broken.
bool fileurl_to_path(const std::u16string& url, std::u16string* path);
// true unless the path starts with a separator or a drive letter and colon.
bool fileurl_path_is_relative(const std::u16string& path);
