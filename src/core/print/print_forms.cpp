/*
 * Keeps print forms in four tables that share record numbers: one holds each form's header and
 * item names, and one each holds the items' x positions, y positions and sizes. Handlers on the
 * first table move the other three to its current record after a scroll, append records to them
 * after a post so that none is shorter, and refuse an insert past kMaxForms. FormCreate must run
 * before SetItemFont and FormCloseQuery, since it sets the directory they write to.
 */
#include "core/print/print_forms.h"

#include <algorithm>

#include "core/ledger/questions.h"
#include "core/print/item_font.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::print {

namespace {

// Only the exact text True counts; any other text, the empty one included, is false.
bool IsTrue(const std::string& s) {
    return s == "True";
}

// The first five fields of a new form: name, image, no image printed, 10 × 10 mm.
const std::vector<std::string>& NewFormValues() {
    static const std::vector<std::string> v = {"", "", "False", "10", "10"};
    return v;
}

FormHeader HeaderOf(const store::Record& r) {
    FormHeader h;
    h.name = r.Text(prt::kName);
    h.image = r.Text(prt::kImage);
    h.print_image = IsTrue(r.Text(prt::kPrintImage));
    h.width_mm = r.Int(prt::kWidth);
    h.height_mm = r.Int(prt::kHeight);
    h.continuous = IsTrue(r.Text(prt::kContinuous));
    h.date_words = IsTrue(r.Text(prt::kDateWords));
    // Kept within 0 … kMaxDateWidth, whatever the record holds.
    h.date_width = std::clamp(r.Int(prt::kDateWidth), 0, kMaxDateWidth);
    return h;
}

}  // namespace

FormLimitError::FormLimitError()
    : std::runtime_error("印刷フォームは" + std::to_string(kMaxForms) +
                         "件までです。これ以上は追加できません。") {}

PrintForms::PrintForms(store::Database& db)
    : db_(db),
      data_(db.Open(FormDataTable())),
      pos_x_(db.Open(FormPosXTable())),
      pos_y_(db.Open(FormPosYTable())),
      size_(db.Open(FormSizeTable())),
      font_(DefaultItemFont()) {
    // The handlers capture this, which is why the destructor clears them.
    store::TableEvents& e = data_.Events();
    e.AfterScroll = [this] { Table1AfterScroll(); };
    e.AfterPost = [this] { Table1AfterPost(); };
    e.BeforeInsert = [this] {
        if (data_.RecordCount() >= kMaxForms) throw FormLimitError();
    };
    // Side tables shorter than the data table are filled up in one transaction before the first
    // alignment.
    if (pos_x_.RecordCount() < data_.RecordCount() || pos_y_.RecordCount() < data_.RecordCount() ||
        size_.RecordCount() < data_.RecordCount()) {
        store::Transaction tx(db_);
        KeepInStep();
        tx.Commit();
    }
    Table1AfterScroll();
}

PrintForms::~PrintForms() {
    store::TableEvents& e = data_.Events();
    e.AfterScroll = nullptr;
    e.AfterPost = nullptr;
    e.BeforeInsert = nullptr;
}

int PrintForms::Count() const {
    return data_.RecordCount();
}

int PrintForms::Current() const {
    return data_.RecNo();
}

void PrintForms::Select(int number) {
    data_.SetRecNo(number);  // AfterScroll moves the others
    Table1AfterScroll();     // also when the store saw no move to make
}

void PrintForms::Table1AfterScroll() {
    const int r = data_.RecNo();
    // There is no current record, as in an empty table, so there is nothing to align.
    if (r < 1) return;
    for (store::Table* t : {&pos_x_, &pos_y_, &size_})
        if (t->RecNo() != r) t->SetRecNo(r);
}

void PrintForms::KeepInStep() {
    const int count = data_.RecordCount();
    for (store::Table* t : {&pos_x_, &pos_y_, &size_})
        while (t->RecordCount() < count)
            t->AppendRecord({});
}

void PrintForms::Table1AfterPost() {
    KeepInStep();
    const int r = data_.RecNo();
    // The name just posted is passed to the name list for this form number.
    if (r >= 1) UpdateFormName(names_, r, data_.Text(prt::kName));
}

void PrintForms::FormCreate(const std::filesystem::path& dir) {
    dir_ = dir;
    names_ = ReadFormNames(dir);
    font_ = ReadItemFont(dir);
}

void PrintForms::SetItemFont(const std::string& face) {
    WriteItemFont(dir_, face);
    font_ = face;
}

void PrintForms::FormCloseQuery() {
    // Each form's name is read by number from the data table, not from the current record.
    names_ = ClosingFormNames(names_, Count(),
                              [this](int n) { return data_.ReadAt(n).Text(prt::kName); });
    WriteFormNames(dir_, names_);
}

void PrintForms::Transact(int number) {
    if (number > kMaxForms) throw FormLimitError();
    // Kept so that a failure leaves the name list and the current form as they were.
    const std::vector<FormNameEntry> names_before = names_;
    const int current_before = Current();
    try {
        store::Transaction tx(db_);
        // Every form up to number is created with the new-form values, in one transaction; a
        // number already within the count appends nothing.
        while (data_.RecordCount() < number)
            data_.AppendRecord(NewFormValues());
        KeepInStep();
        tx.Commit();
    } catch (...) {
        names_ = names_before;
        if (current_before >= 1) {
            try {
                Select(current_before);
            } catch (...) {
            }
        }
        throw;
    }
}

void PrintForms::OpenForm(int number) {
    Transact(number);
    Select(number);
}

int PrintForms::AppendForm() {
    const int number = Count() + 1;
    OpenForm(number);
    return number;
}

FormHeader PrintForms::Header() const {
    if (data_.RecNo() < 1) return {};
    return HeaderOf(data_.ReadAt(data_.RecNo()));
}

FormSlot PrintForms::Slot(int n) const {
    FormSlot s;
    // The four tables are read at their current records, which Table1AfterScroll keeps the same.
    if (data_.RecNo() < 1) return s;
    s.item = data_.Text(ItemFieldIndex(n));
    s.x = pos_x_.Int(SlotFieldIndex(n));
    s.y = pos_y_.Int(SlotFieldIndex(n));
    s.size = size_.Int(SlotFieldIndex(n));
    return s;
}

PrintForm PrintForms::Read(int number) const {
    PrintForm form;
    const store::Record d = data_.ReadAt(number);
    form.header = HeaderOf(d);
    auto read = [number](const store::Table& t) {
        // A side table shorter than number gives an empty record for its values.
        return number <= t.RecordCount() ? t.ReadAt(number) : store::Record();
    };
    const store::Record x = read(pos_x_), y = read(pos_y_), z = read(size_);
    for (int n = 1; n <= kItemSlots; ++n) {
        FormSlot& s = form.slots[static_cast<size_t>(n - 1)];
        s.item = d.Text(ItemFieldIndex(n));
        s.x = x.Int(SlotFieldIndex(n));
        s.y = y.Int(SlotFieldIndex(n));
        s.size = z.Int(SlotFieldIndex(n));
    }
    return form;
}

std::optional<int> ChosenFormNumber(const std::vector<FormNameEntry>& entries, int selected_index,
                                    int form_count, Questions& questions) {
    // With no entries, the choice is a new form, one past the count.
    if (entries.empty()) return form_count + 1;
    const size_t k = selected_index >= 0 && static_cast<size_t>(selected_index) < entries.size()
                         ? static_cast<size_t>(selected_index)
                         : entries.size() - 1;
    std::optional<int> n = EntryFormNumber(entries[k]);
    if (!n) {
        questions.Warn(sj("印刷名「") + entries[k].name + sj("」の番号「") + entries[k].number +
                       sj("」が正しくないため、開けません。"));
    }
    return n;
}

bool OpenChosenForm(PrintForms& forms, const std::vector<FormNameEntry>& entries,
                    int selected_index, Questions& questions) {
    std::optional<int> number = ChosenFormNumber(entries, selected_index, forms.Count(), questions);
    if (!number) return false;
    try {
        forms.OpenForm(*number);
    } catch (const FormLimitError& e) {
        questions.Warn(Utf8ToCp932(e.what()));
        return false;
    }
    return true;
}

}  // namespace ravelto::print
