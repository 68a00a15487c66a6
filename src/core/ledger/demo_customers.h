#pragma once

// The customers of the demo shop and their vehicles, shared by the generators
// of the ledger, the invoices and the inspection table so that one customer
// looks the same everywhere: each name once, with its own reading (hiragana,
// as the name field captures it) and one address; a customer may bring
// several vehicles. CP932 throughout.

#include <string>
#include <vector>

#include "core/ledger/demo_random.h"

namespace ravelto::store {
class Table;
}

namespace ravelto::ledger {

// A customer's vehicle with the customer's data, as a ledger record holds them.
struct DemoVehicle {
    std::string name, reading, postal, address, phone, reg_no, car;
};

// `count` vehicles. The first ones belong to customers of their own, each
// name once, for as many names as the lists give; further vehicles belong to
// customers made before.
std::vector<DemoVehicle> MakeDemoVehicles(DemoRandom& r, int count);

// Another vehicle of the customer of `v`, registered in the same area.
DemoVehicle FurtherVehicle(DemoRandom& r, const DemoVehicle& v);

// The vehicles of a ledger's customers, each pair of 氏名 and 登録番号 once,
// newest record first; records without a name are left out. Reads the table
// as its view stands, without moving its cursor.
std::vector<DemoVehicle> LedgerVehicles(const store::Table& ledger);

}  // namespace ravelto::ledger
