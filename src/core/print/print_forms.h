#pragma once

// The print forms as the layout designer keeps them: the four tables moving
// together (form k is record k of each), the in-memory name list that is
// written to RcPrintName.INI when the designer closes, and the item font.
// Every write that touches several tables is one transaction.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/print/form_name_list.h"
#include "core/print/form_tables.h"

namespace ravelto {
class Questions;
}
namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::print {

// A form past the 49th, which the name list cannot carry. what() is Japanese
// UTF-8.
class FormLimitError : public std::runtime_error {
  public:
    FormLimitError();
};

// The definitions of one form, without its slots.
struct FormHeader {
    std::string name;   // 印刷名
    std::string image;  // 印刷フォーム
    bool print_image = false;
    int32_t width_mm = 0;
    int32_t height_mm = 0;
    bool continuous = false;
    bool date_words = false;  // 日付の表示
    int32_t date_width = 0;   // 日付の幅, kept within 0 … 10
};

struct FormSlot {
    std::string item;  // 項目N, the item expression
    int32_t x = 0;     // layout units
    int32_t y = 0;
    int32_t size = 0;  // points
};

// One whole form, read without moving the tables.
struct PrintForm {
    FormHeader header;
    std::array<FormSlot, kItemSlots> slots;  // slots[N - 1]
};

class PrintForms {
  public:
    // Opens the four tables and installs the definitions table's handlers
    // (AfterScroll, AfterPost, BeforeInsert; a window that needs its own there
    // calls these first). A position table with fewer records than the
    // definitions (a set of files out of step) is brought level with empty
    // records, in one transaction.
    explicit PrintForms(store::Database& db);
    ~PrintForms();
    PrintForms(const PrintForms&) = delete;
    PrintForms& operator=(const PrintForms&) = delete;

    store::Table& Data() { return data_; }
    store::Table& PosX() { return pos_x_; }
    store::Table& PosY() { return pos_y_; }
    store::Table& Size() { return size_; }

    int Count() const;    // forms stored
    int Current() const;  // the selected form's number; 0 without forms

    // Selects form `number` on all four tables.
    void Select(int number);
    // After every move of the definitions table: the three others follow.
    void Table1AfterScroll();
    // After a post of the definitions table: the position tables keep up with
    // its record count, and the name list gives the form's entry its name.
    void Table1AfterPost();

    // The designer's creation: remembers the working directory, reads the
    // name list (none without the file) and the item font.
    void FormCreate(const std::filesystem::path& dir);
    const std::filesystem::path& Directory() const { return dir_; }
    const std::vector<FormNameEntry>& Names() const { return names_; }
    const std::string& ItemFont() const { return font_; }
    // The face chosen in the font dialog, for every item of every form;
    // written to RcCarFont.INI. Throws SettingsFileError.
    void SetItemFont(const std::string& face);
    // Every closing of the designer: the name list, for the forms now stored
    // and with its trailer, written to RcPrintName.INI. Throws
    // SettingsFileError; the in-memory list is kept either way.
    void FormCloseQuery();

    // Makes forms 1 … number exist, appending new forms (empty name and
    // image, no image printed, 10 × 10 mm) to all four tables in one
    // transaction, and selects form `number`. Throws FormLimitError past
    // kMaxForms and StoreError when a table refuses the write; then nothing
    // was added and the name list is as it was.
    void OpenForm(int number);
    // The designer navigator's insert: one new form at the end, selected, in
    // one transaction. Returns its number. Throws as OpenForm. (A record
    // appended to the definitions table directly is refused past the 49th,
    // and the position tables catch up after its post.)
    int AppendForm();

    // The selected form.
    FormHeader Header() const;
    FormSlot Slot(int n) const;  // n 1 … kItemSlots
    // Form `number` (1 … Count()) whole.
    PrintForm Read(int number) const;

  private:
    void KeepInStep();
    void Transact(int number);

    store::Database& db_;
    store::Table& data_;
    store::Table& pos_x_;
    store::Table& pos_y_;
    store::Table& size_;
    std::filesystem::path dir_;
    std::vector<FormNameEntry> names_;
    std::string font_;
};

// The form chooser's choice (印刷設定): name list entry selected_index + 1,
// or the last entry, the trailer, when nothing in the list was selected
// (selected_index < 0: the user left or typed a text). Without entries, a new
// form (form_count + 1). Nothing, after a message, when the entry carries no
// form number.
std::optional<int> ChosenFormNumber(const std::vector<FormNameEntry>& entries, int selected_index,
                                    int form_count, Questions& questions);

// The data side of 印刷設定 (PrintS1Click) after the chooser's OK: opens the
// chosen form (created when it is new). False, after a message, when the
// choice carries no number or would be a form past the 49th. Store errors
// are thrown.
bool OpenChosenForm(PrintForms& forms, const std::vector<FormNameEntry>& entries,
                    int selected_index, Questions& questions);

}  // namespace ravelto::print
