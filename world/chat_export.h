#pragma once
// Chat lines written out for the user to keep or send: a text file (UTF-8, a line each with its time) or a
// web page, chosen by the file's name (".html" or ".htm": a page; anything else: text).

#include "world/chat_store.h"

#include <filesystem>
#include <vector>

namespace tivaro::world {

//! Writes lines, oldest first as given, to file; false when it could not be written.
bool ExportChat(const std::vector<ChatStore::Line>& lines, const std::filesystem::path& file);
//! text on one line: its line breaks and tabs as blanks, so that a line written out stays one.
QString FlatText(QString text);
//! A line as the text file has it: "2026-12-13 21:05:11  Praça  Bia → TODOS: oi".
QString ExportedLine(const ChatStore::Line& line);

} // namespace tivaro::world
