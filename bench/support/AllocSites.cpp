/*
 * Turns the recorded call stacks into a report of what caused them. ClassifyRecordedAllocations
 * builds a SymbolTable from the running executable, then walks each stack from the innermost frame
 * outwards, and the first frame that MomentOf recognises decides the category. Along the way it
 * joins the first few telling frames into a site name, which is tallied for service calls and
 * unexplained allocations. The symbol table is built anew on each call and starts a child process,
 * so this belongs after a measurement, not inside one.
 */
#include "support/AllocSites.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <unordered_map>

namespace dd::bench {
namespace {

struct Symbol {
  std::uintptr_t address;
  std::string name;
};

// The executable's own functions, local ones included (inline helpers and coroutine clones
// are not exported, so the dynamic table alone would miss them).
class SymbolTable {
 public:
  SymbolTable() {
    // The path is read here: inside the command, /proc/self would be nm itself.
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // Leaving early, here or when popen fails, keeps the table empty. Find then names no frame,
    // and the allocations are reported as unexplained with "(no named frame)".
    if (n <= 0) return;
    exe[n] = '\0';
    // -C demangles the names, which the prefix tests further down rely on.
    const std::string command = std::string("nm -C --defined-only '") + exe + "' 2>/dev/null";
    FILE* nm = popen(command.c_str(), "r");
    if (!nm) return;
    char line[4096];
    while (std::fgets(line, sizeof line, nm)) {
      char* end = nullptr;
      const unsigned long long value = std::strtoull(line, &end, 16);
      // Accepts lines such as "0000000000001139 T main": a hexadecimal value, a space, one kind
      // letter, a space, the name. strtoull leaves end at the first space, so the name starts at
      // end + 3.
      if (!end || end[0] != ' ' || !end[1] || end[2] != ' ') continue;
      const char kind = end[1];
      // T and t are global and local code; W and w are weak symbols, as inline functions and
      // template instances usually are.
      if (kind != 'T' && kind != 't' && kind != 'W' && kind != 'w') continue;
      std::string name(end + 3);
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
      // The suffix is 15 characters long. GCC gives it to a coroutine's resumable body, so the
      // name without it is the function that is called to start the coroutine. This must run
      // before name is moved from below.
      if (name.size() > 15 && name.compare(name.size() - 15, 15, " [clone .actor]") == 0)
        coroutines_.insert(name.substr(0, name.size() - 15));
      symbols_.push_back({static_cast<std::uintptr_t>(value), std::move(name)});
    }
    pclose(nm);
    // Find does a binary search and needs this order.
    std::sort(symbols_.begin(), symbols_.end(), [](const Symbol& a, const Symbol& b) { return a.address < b.address; });
    // Where the executable was loaded: a known function's run-time address against its value.
    Dl_info info{};
    // With a value of 0x1139 and a run-time address of 0x555555555139 the bias is 0x555555554000.
    // It stays 0 if the function is not found in the table.
    if (dladdr(reinterpret_cast<void*>(&AllocationCount), &info) && info.dli_fbase) {
      const std::string self = "dd::bench::AllocationCount()";
      for (const Symbol& s : symbols_)
        if (s.name == self) bias_ = reinterpret_cast<std::uintptr_t>(&AllocationCount) - s.address;
    }
  }

  [[nodiscard]] const std::string* Find(void* pc) const {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(pc) - bias_;
    // Finds the first function that starts after the address, then steps back one. With functions
    // at 0x1000 and 0x1200, address 0x1180 belongs to the one at 0x1000; an address below the
    // first has no owner.
    auto it = std::upper_bound(symbols_.begin(), symbols_.end(), a,
                               [](std::uintptr_t v, const Symbol& s) { return v < s.address; });
    if (it == symbols_.begin()) return nullptr;
    --it;
    // Past the last function of the executable: a shared library's frame.
    if (&*it == &symbols_.back() && a - it->address > (1u << 20)) return nullptr;
    return &it->name;
  }
  [[nodiscard]] bool IsCoroutineRamp(const std::string& name) const { return coroutines_.count(name) > 0; }

 private:
  std::vector<Symbol> symbols_;
  std::set<std::string> coroutines_;
  std::uintptr_t bias_ = 0;
};

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

enum class Moment { None, Tween, Sequence, Pickup, Service };

// The simulated outside services (their records stand where a phone's SDK would do its own work).
bool IsServiceCall(const std::string& name) {
  // "dd::FooSim::Show(int)" is cut to "dd::FooSim::Show", then to the type "dd::FooSim", whose
  // ending "Sim" marks it as a service.
  const std::string head = name.substr(0, name.find('('));
  const auto sep = head.rfind("::");
  const std::string type = sep == std::string::npos ? head : head.substr(0, sep);
  return StartsWith(name, "dd::") && type.size() > 3 && type.compare(type.size() - 3, 3, "Sim") == 0;
}

// Judges a single frame. None means only that this frame decides nothing, and the caller goes on
// to the next one out.
Moment MomentOf(const std::string& name, const SymbolTable& table) {
  if (IsServiceCall(name)) return Moment::Service;
  if (StartsWith(name, "dd::game::Pickable::")) return Moment::Pickup;
  if (StartsWith(name, "dd::Component::StartSequence") || StartsWith(name, "dd::Component::DelayedCall") ||
      StartsWith(name, "dd::SequenceRunner::Start") || table.IsCoroutineRamp(name))
    return Moment::Sequence;
  // Making or configuring a tween; advancing them (and the callbacks run from there) is not.
  if (StartsWith(name, "dd::TweenSystem::")) {
    // These are matched anywhere in the name. An allocation under such a pass can still be claimed
    // by a frame further out.
    for (const char* pass : {"OnTweens", "Step", "Fire", "Finish", "DriveTimeline", "Kill", "Complete", "Compact", "Rewind"})
      if (Contains(name, pass)) return Moment::None;
    return Moment::Tween;
  }
  if (StartsWith(name, "dd::Tween::") || StartsWith(name, "dd::TweenSequence::")) return Moment::Tween;
  return Moment::None;
}

// Frames that say nothing about the cause: the hook itself and the standard library's insides.
bool IsNoise(const std::string& name) {
  // Affects only the printed site; the caller still tests these frames for a moment.
  return StartsWith(name, "operator new") || StartsWith(name, "std::") || StartsWith(name, "__gnu_cxx::") ||
         StartsWith(name, "nlohmann::") || StartsWith(name, "fmt::") || StartsWith(name, "dd::bench::") ||
         StartsWith(name, "(anonymous namespace)::Count");
}

// "dd::Gate::OnTriggerBegin(dd::Collider&)" reads "dd::Gate::OnTriggerBegin".
std::string Short(const std::string& name) {
  // Tracks template brackets, so a parenthesis inside them does not end the name: "Foo<void
  // (int)>::Run(int)" becomes "Foo<void (int)>::Run".
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (name[i] == '(' && depth == 0 && i > 0 && name.compare(0, 9, "operator(") != 0) return name.substr(0, i);
  }
  return name;
}

}  // namespace

AllocSiteReport ClassifyRecordedAllocations() {
  constexpr int kSiteDepth = 5;
  AllocSiteReport report;
  std::size_t count = 0;
  const AllocRecord* records = RecordedAllocations(count, report.dropped);
  // Returns before nm is run; dropped has already been filled in by the call above.
  if (count == 0) return report;
  const SymbolTable table;
  std::unordered_map<std::string, std::size_t> sites, serviceSites;
  // DD_ALLOC_SITES=FILE writes every sorted allocation's named frames there, deeper than the
  // sites' few, for chasing one down.
  std::unordered_map<std::string, std::size_t> stacks;
  const char* dumpPath = std::getenv("DD_ALLOC_SITES");
  for (std::size_t i = 0; i < count; ++i) {
    const AllocRecord& r = records[i];
    ++report.total;
    Moment moment = Moment::None;
    std::string where, stack;
    int named = 0;
    // Starts at 1 because frame 0 is the function that called backtrace, the counting hook.
    for (int f = 1; f < r.depth; ++f) {
      const std::string* name = table.Find(r.frames[f]);
      // Frames without a name do not use up one of the kSiteDepth places.
      if (!name) continue;
      if (moment == Moment::None) moment = MomentOf(*name, table);
      if (dumpPath) stack += "    " + *name + "\n";
      // Joined innermost first, so "A < B" means that A was called from B.
      if (!IsNoise(*name) && named < kSiteDepth) {
        where += (named ? " < " : "") + Short(*name);
        ++named;
      }
    }
    // Tween, sequence and pickup allocations are left out of the dump. The heading is part of the
    // key, so equal stacks are merged only within their group.
    if (dumpPath && (moment == Moment::None || moment == Moment::Service))
      ++stacks[(moment == Moment::Service ? "service\n" : "outside\n") + stack];
    // A record raises exactly one of these five counters, so together they add up to total.
    switch (moment) {
      case Moment::Tween: ++report.tweenStart; break;
      case Moment::Sequence: ++report.sequenceStart; break;
      case Moment::Pickup: ++report.pickupApply; break;
      case Moment::Service:
        ++report.serviceCalls;
        // The site is empty when the frames were all nameless or noise.
        ++serviceSites[where.empty() ? "(no named frame)" : where];
        break;
      case Moment::None:
        ++report.unexplained;
        ++sites[where.empty() ? "(no named frame)" : where];
        break;
    }
  }
  const auto byCount = [](const auto& a, const auto& b) { return a.second > b.second; };
  // Copied into a vector because a hash map cannot be sorted; sites with equal counts come out in
  // no fixed order.
  report.unexplainedSites.assign(sites.begin(), sites.end());
  std::sort(report.unexplainedSites.begin(), report.unexplainedSites.end(), byCount);
  report.serviceSites.assign(serviceSites.begin(), serviceSites.end());
  std::sort(report.serviceSites.begin(), report.serviceSites.end(), byCount);
  if (dumpPath) {
    std::vector<std::pair<std::string, std::size_t>> sorted(stacks.begin(), stacks.end());
    std::sort(sorted.begin(), sorted.end(), byCount);
    // Overwrites an earlier dump. If the file cannot be opened, the dump is skipped and the report
    // is still returned.
    if (FILE* out = std::fopen(dumpPath, "w")) {
      for (const auto& [stack, n] : sorted) std::fprintf(out, "%zux %s\n", n, stack.c_str());
      std::fclose(out);
    }
  }
  return report;
}

}  // namespace dd::bench
