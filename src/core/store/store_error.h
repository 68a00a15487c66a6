#pragma once

#include <stdexcept>

namespace ravelto::store {

// An error of the record store. what() is Japanese UTF-8, ready for a message box.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A table file that cannot be read as a table at all (cut short, overwritten
// by something else). The file is left as it was: what is shown is a way to
// put the ledger back, not a reason to check the folder's rights.
class BrokenTableError : public StoreError {
  public:
    using StoreError::StoreError;
};

}  // namespace ravelto::store
