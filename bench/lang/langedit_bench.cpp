// Times LANGEDIT.EXE on a store of 50 languages x 2000 source texts: from the process's start
// until its window is shown and answers, and a save from the "Save to language file" command
// until it returns. Beside each figure, the same for an empty store (the floor: process start,
// window creation, an empty save) and a bare message round trip. Memory: the tool's private
// bytes and peak working set once the window is ready. Also the model alone, in this process.
//   langedit_bench.exe [runs]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lang/tool/design_model.h"
#include "lang/store.h"
#include "lang/win32_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fifty languages of 2000 texts each gives 100000 translation lines in the large store. main stops
// with an error when the model offers fewer than kLanguages locales, because BigStore takes
// locales by position.
constexpr int kLanguages = 50;
constexpr int kTexts = 2000;
// This value is sent as the wParam of WM_COMMAND with an lParam of 0, so the tool handles it like
// a menu choice. It has to equal the tool's own command identifier.
constexpr int kIdSaveToFile = 122;  // the tool's "Save to language file" command

// Returns the milliseconds elapsed since from, with fractions. It uses the steady clock, so
// changes to the wall clock do not distort a timing.
double Ms(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

struct Stats {
  double median, min, max;
};

// Takes the samples by value, so sorting leaves the caller's vector untouched. With an even count
// the median is the upper middle sample: for 4 samples it is v[2]. v must not be empty, and it
// never is here, because runs is at least 1.
Stats Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

void Print(const char* what, const Stats& s, const char* unit = "ms") {
  std::printf("  %-44s median %9.1f  min %9.1f  max %9.1f %s\n", what, s.median, s.min, s.max,
              unit);
}

// Turns a Unix path into a path on the Z: drive, which Wine maps to the host root. For example,
// "/opt/x/LANGEDIT.EXE" becomes "Z:\opt\x\LANGEDIT.EXE". Each byte is widened on its own rather
// than decoded.
std::wstring Windows(const char* unixPath) {
  std::wstring w = L"Z:";
  for (const char* p = unixPath; *p; ++p) w += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
  return w;
}

// Gives the number as four zero-padded digits, so 7 becomes u"0007". Only the first four
// characters are kept, which covers every n below 10000; kTexts stays inside that range.
std::u16string Number(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%04d", n);
  return std::u16string(text, text + 4);
}

// Every source text is "Text NNNN: a menu label". Each language's text is one CRLF-terminated line
// per source, of the form "source=[id] NNNN übersetzt". substr(5, 4) picks the digits back out of
// the source, so text 42 gets "… 0042 übersetzt". As a result every line differs across texts and
// across languages.
lang::StoreContent BigStore(const std::vector<lang::LocaleEntry>& locales) {
  lang::StoreContent store;
  for (int t = 0; t < kTexts; ++t) store.original.Add(u"Text " + Number(t) + u": a menu label");
  for (int l = 0; l < kLanguages; ++l) {
    lang::Language language{locales[static_cast<std::size_t>(l)].id, {}};
    std::u16string lines;
    for (const auto& source : store.original.Lines()) {
      lines += source + u"=[" + language.id + u"] " + source.substr(5, 4) + u" \u00fcbersetzt\r\n";
    }
    language.translations.SetText(lines);
    store.languages.push_back(std::move(language));
  }
  return store;
}

// Holds the figures for one tool process. The memory fields stay 0 when the window never answered.
struct Run {
  double openMs = 0;
  double saveMs = 0;
  double nullMs = 0;
  double privateMb = 0;
  double peakMb = 0;
};

// Walks every top-level window of the form's class and keeps the last visible one owned by pid.
// This skips other instances of the tool, and a window that exists but is not yet shown does not
// count as ready.
HWND FormOf(DWORD pid) {
  HWND found = nullptr;
  for (HWND w = ::FindWindowExW(nullptr, nullptr, L"TuiLanguageDesignForm", nullptr); w;
       w = ::FindWindowExW(nullptr, w, L"TuiLanguageDesignForm", nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(w, &owner);
    if (owner == pid && ::IsWindowVisible(w)) found = w;
  }
  return found;
}

// Starts the tool on store, times it until ready, reads its memory, times a round trip and a save,
// then asks it to close. Returns false when the process cannot be created, no form appears within
// 60 s, or a message times out. Whatever the outcome, the process is waited for and killed after
// 20 s, so no run leaves the tool behind.
bool RunTool(const std::wstring& store, Run& run) {
  // Both paths are quoted so that spaces survive command-line splitting. CreateProcessW may write
  // into the command line, which is why command.data() is passed and not c_str().
  std::wstring command = L"\"" + Windows(LANGEDIT_EXE) + L"\" \"" + store + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // t0 is taken before CreateProcessW, so openMs includes creating the process.
  const auto t0 = Clock::now();
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
    return false;
  }
  ::CloseHandle(pi.hThread);
  // Idle in its message loop with the window shown: ready for the translator. (Under Wine the
  // process can report idle before its window exists, so the window is looked for until then;
  // the look costs well under a millisecond.)
  ::WaitForInputIdle(pi.hProcess, 60000);
  HWND form = nullptr;
  // Polls about once per millisecond. The wait on the process handle paces the loop and also ends
  // it early if the tool exits; the 60 s check bounds it otherwise.
  while (!(form = FormOf(pi.dwProcessId)) && Ms(t0) < 60000 &&
         ::WaitForSingleObject(pi.hProcess, 1) == WAIT_TIMEOUT) {
  }
  DWORD_PTR result = 0;
  // A sent WM_NULL returns only after the form's thread has handled it. That proves the message
  // loop is running, not just that the window exists.
  bool ok = form && ::SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
  // Recorded even on failure, but the caller discards the run in that case.
  run.openMs = Ms(t0);
  if (ok) {
    // The larger _EX structure is passed through a cast to the base type, and cb tells the call
    // which size it received. PagefileUsage is the commit charge reported as private bytes.
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(pi.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                           sizeof memory);
    run.privateMb = memory.PagefileUsage / 1048576.0;
    run.peakMb = memory.PeakWorkingSetSize / 1048576.0;
    auto t1 = Clock::now();
    // A second WM_NULL, now that the tool is idle, measures the bare message round trip. This is
    // the floor that the save time also contains.
    ok = ::SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
    run.nullMs = Ms(t1);
    t1 = Clock::now();
    // The save is sent only if the round trip answered. SendMessageTimeoutW returns when the
    // command handler finishes, so saveMs covers the whole save.
    ok = ok &&
         ::SendMessageTimeoutW(form, WM_COMMAND, kIdSaveToFile, 0, SMTO_NORMAL, 60000, &result);
    run.saveMs = Ms(t1);
    ::PostMessageW(form, WM_CLOSE, 0, 0);
  }
  if (::WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) {
    ::TerminateProcess(pi.hProcess, 1);
  }
  ::CloseHandle(pi.hProcess);
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Defaults to 5 runs. A count that is not a number or is below 1 becomes 1.
  const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
  const auto locales = lang::Win32LanguagePlatform().SupportedLocales();
  // The model's locale list is used, not the platform's raw list, so that BigStore's positional
  // picks follow the model's order.
  lang::LanguageDesign probe(locales);
  if (static_cast<int>(probe.Locales().size()) < kLanguages) {
    std::printf("the system has fewer than %d locales\n", kLanguages);
    return 1;
  }
  const lang::StoreContent big = BigStore(probe.Locales());
  // These bytes are both the file the tool opens and the reference the in-process rebuild is
  // compared against.
  const auto bytes = lang::WriteStore(big.original, big.languages);

  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  // The folder name includes the process id, so benchmarks running side by side do not overwrite
  // each other's stores.
  const std::wstring folder =
      std::wstring(temp) + L"langedit-bench-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring bigFile = folder + L"big.local";
  const std::wstring emptyFile = folder + L"empty.local";
  // Each wchar_t is copied into a char16_t; both are UTF-16 units on Windows.
  lang::WriteFileBytes(std::u16string(bigFile.begin(), bigFile.end()), bytes);
  lang::WriteFileBytes(std::u16string(emptyFile.begin(), emptyFile.end()),
                       lang::WriteStore({}, {}));
  std::printf("store: %d languages x %d source texts, %.1f MB; %d runs each\n", kLanguages, kTexts,
              bytes.size() / 1048576.0, runs);

  // The model alone, in this process: read, open, rebuild, write.
  std::vector<double> modelOpen, modelSave;
  // Each run reads afresh from the same bytes into a new design, so no state carries over. The
  // open time includes constructing the design.
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    lang::StoreContent read;
    lang::ReadStore(bytes.data(), bytes.size(), read);
    lang::LanguageDesign design(locales);
    design.Open(std::move(read));
    modelOpen.push_back(Ms(t0));
    t0 = Clock::now();
    const auto store = design.BuildStore();
    const auto written = lang::WriteStore(store.original, store.languages);
    modelSave.push_back(Ms(t0));
    // A mismatch is reported but does not stop the benchmark.
    if (written != bytes) std::printf("  (the rebuilt store differs from the one opened)\n");
  }
  std::printf("model in this process:\n");
  Print("read + open (50 tabs)", Summarise(modelOpen));
  Print("rebuild + write to memory", Summarise(modelSave));

  std::vector<double> openBig, openEmpty, saveBig, saveEmpty, roundTrip, privBig, privEmpty,
      peakBig, peakEmpty;
  for (int i = 0; i < runs; ++i) {
    Run bigRun, emptyRun;
    // The empty and large runs alternate within each iteration, so drift over time affects both
    // figures alike. Any failure ends the benchmark with exit code 1.
    if (!RunTool(emptyFile, emptyRun) || !RunTool(bigFile, bigRun)) {
      std::printf("the tool did not start or answer\n");
      return 1;
    }
    openBig.push_back(bigRun.openMs);
    openEmpty.push_back(emptyRun.openMs);
    saveBig.push_back(bigRun.saveMs);
    saveEmpty.push_back(emptyRun.saveMs);
    // The round trip is taken from the large-store run only.
    roundTrip.push_back(bigRun.nullMs);
    privBig.push_back(bigRun.privateMb);
    privEmpty.push_back(emptyRun.privateMb);
    peakBig.push_back(bigRun.peakMb);
    peakEmpty.push_back(emptyRun.peakMb);
  }
  std::printf("LANGEDIT.EXE (a process per run):\n");
  Print("start until the window is ready, large store", Summarise(openBig));
  Print("  floor: the same, empty store", Summarise(openEmpty));
  Print("save, large store", Summarise(saveBig));
  Print("  floor: save, empty store", Summarise(saveEmpty));
  Print("  floor: message round trip", Summarise(roundTrip));
  Print("committed private bytes, large store", Summarise(privBig), "MB");
  Print("  floor: empty store", Summarise(privEmpty), "MB");
  Print("peak working set, large store", Summarise(peakBig), "MB");
  Print("  floor: empty store", Summarise(peakEmpty), "MB");

  ::DeleteFileW(bigFile.c_str());
  ::DeleteFileW(emptyFile.c_str());
  ::RemoveDirectoryW(folder.c_str());
  return 0;
}
