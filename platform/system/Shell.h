#pragma once
// The shell verbs of click actions, on the desktop: no shell in between and no
// interpretation of the text. Failures are reported by the result only.

#include <string>

namespace menu {

// Opens a document or web address with the desktop's default handler.
bool ShellOpen(const std::string& target);
// Starts a file directly when it is an executable program, else opens it as a document.
bool ShellExecute(const std::string& path);
// Opens a folder in the file manager.
bool ShellExplore(const std::string& folder);

}  // namespace menu
