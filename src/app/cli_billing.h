#pragma once

// ravelto-cli statement and ravelto-cli issued: the qualified statements of a
// month issued to PDF files, and the search of the documents issued.

namespace ravelto::cli {

int Statement(int argc, char** argv);
int Issued(int argc, char** argv);

}  // namespace ravelto::cli
