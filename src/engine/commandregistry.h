#pragma once
// The command objects by name: one slot per kind of operation, filled once
// at start by the program's assembly, read with the class the slot holds.
// A slot whose class has not landed stays empty; the walks skip it.
#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/commands.h"

namespace gx {

class thomepage_w;
class thomepage_r;
class tpassword;
class tsingleregister;
class treg_currentvalue;
class tsingleregisterKx2;
class tSlaveKx2;
class tSlaveKx2test;
class tidimei;
class tmoisture;
class trelayctrl;
class thistoryface;
class talarmRecord;
class ttimeset;
class tdebugcmd;
class tresetclass;
class tchangepassword;
class tidentity;
class tformope;

enum class Slot : uint8_t {
  homepage_w,
  homepage_r,
  password,
  singleregister,
  reg_currentvalue,
  singleregisterKx2,
  SlaveKx2,
  SlaveKx2test,
  idimei,
  moisture,
  relayctrl,
  historyface,
  alarmRecord,
  timeset,
  debugcmd,
  resetclass,
  changepassword,
  identity,  // the gateway log's own question before an operation; awaits only then
};
inline constexpr size_t kSlotCount = size_t(Slot::identity) + 1;

// The class each slot holds.
template <Slot S>
struct SlotClass;
// clang-format off
template <> struct SlotClass<Slot::homepage_w> { using type = thomepage_w; };
template <> struct SlotClass<Slot::homepage_r> { using type = thomepage_r; };
template <> struct SlotClass<Slot::password> { using type = tpassword; };
template <> struct SlotClass<Slot::singleregister> { using type = tsingleregister; };
template <> struct SlotClass<Slot::reg_currentvalue> { using type = treg_currentvalue; };
template <> struct SlotClass<Slot::singleregisterKx2> { using type = tsingleregisterKx2; };
template <> struct SlotClass<Slot::SlaveKx2> { using type = tSlaveKx2; };
template <> struct SlotClass<Slot::SlaveKx2test> { using type = tSlaveKx2test; };
template <> struct SlotClass<Slot::idimei> { using type = tidimei; };
template <> struct SlotClass<Slot::moisture> { using type = tmoisture; };
template <> struct SlotClass<Slot::relayctrl> { using type = trelayctrl; };
template <> struct SlotClass<Slot::historyface> { using type = thistoryface; };
template <> struct SlotClass<Slot::alarmRecord> { using type = talarmRecord; };
template <> struct SlotClass<Slot::timeset> { using type = ttimeset; };
template <> struct SlotClass<Slot::debugcmd> { using type = tdebugcmd; };
template <> struct SlotClass<Slot::resetclass> { using type = tresetclass; };
template <> struct SlotClass<Slot::changepassword> { using type = tchangepassword; };
template <> struct SlotClass<Slot::identity> { using type = tidentity; };
// clang-format on
template <Slot S>
using SlotClassT = typename SlotClass<S>::type;

// Complete responses are offered in this order.
inline constexpr std::array kDispatchOrder{
    Slot::password,    Slot::homepage_w,       Slot::homepage_r,        Slot::singleregister, Slot::historyface,
    Slot::alarmRecord, Slot::reg_currentvalue, Slot::singleregisterKx2, Slot::SlaveKx2,       Slot::idimei,
    Slot::moisture,    Slot::relayctrl,        Slot::timeset,           Slot::debugcmd,       Slot::identity};
// Each tmr1 tick runs the time-out check in this order.
inline constexpr std::array kTimeoutOrder{
    Slot::homepage_w,       Slot::homepage_r,        Slot::singleregister, Slot::historyface, Slot::alarmRecord,
    Slot::reg_currentvalue, Slot::singleregisterKx2, Slot::SlaveKx2,       Slot::password,    Slot::idimei,
    Slot::moisture,         Slot::relayctrl,         Slot::timeset,        Slot::debugcmd,    Slot::identity};

class CommandRegistry {
 public:
  CommandRegistry() = default;
  ~CommandRegistry();
  CommandRegistry(const CommandRegistry&) = delete;
  CommandRegistry& operator=(const CommandRegistry&) = delete;

  // Puts the object into its slot and keeps it until exit. Objects are
  // created in the order they are added; a slot is filled once.
  template <Slot S>
  SlotClassT<S>& add(std::unique_ptr<SlotClassT<S>> object) {
    using T = SlotClassT<S>;
    Entry& e = entries_[size_t(S)];
    Q_ASSERT(!e.object);
    T& o = *object;
    e.object = &o;
    if constexpr (std::is_base_of_v<tforcerespond, T>) e.responder = &o;
    if constexpr (std::is_base_of_v<ttimerrequire, T>) e.waiter = &o;
    owned_.push_back(std::move(object));
    return o;
  }

  // The object of a slot, or null while the slot is empty.
  template <Slot S>
  [[nodiscard]] SlotClassT<S>* get() const {
    return static_cast<SlotClassT<S>*>(entries_[size_t(S)].object);
  }
  // The slot's object as one that takes responses, or null.
  [[nodiscard]] tforcerespond* responder(Slot s) const { return entries_[size_t(s)].responder; }
  // The slot's object as one under the response time-out, or null.
  [[nodiscard]] ttimerrequire* waiter(Slot s) const { return entries_[size_t(s)].waiter; }

  // The terminal pages' grid operations: one instance for the whole run,
  // created with the command objects, shared by the terminal readers and the
  // window's handlers. Null until the assembly has made it.
  void setFormope(std::shared_ptr<tformope> ope) { formope_ = std::move(ope); }
  [[nodiscard]] tformope* formope() const { return formope_.get(); }

 private:
  struct Entry {
    tuart* object = nullptr;
    tforcerespond* responder = nullptr;
    ttimerrequire* waiter = nullptr;
  };
  std::array<Entry, kSlotCount> entries_{};
  std::vector<std::unique_ptr<tuart>> owned_;
  std::shared_ptr<tformope> formope_;  // shared_ptr: deletes a type this layer only names
};

}  // namespace gx
