// mouse-emu.exe: runs the emulated mouse ("serve") or tells the running one what to do.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control_client.h"
#include "default_mouse.h"
#include "protocol.h"
#include "server.h"

namespace {

// Only text: wmain prints it to stderr with exit code 2 for an empty command line or for any
// command that matches none of the forms it checks.
const char kUsage[] =
    "usage: mouse-emu <command>\n"
    "  serve                      serve the default mouse (interface 0: vendor 0xFFA0/0x0001,\n"
    "                             interface 1: pointer 0x01/0x02) until \"stop\"\n"
    "  press <index> [iface]      button report 07 <one-hot mask of bit index>, then release\n"
    "  profile <p> [iface]        report 08 01 p\n"
    "  event <value> [iface]      report 08 02 value\n"
    "  send <hex> [iface]         any input report, report id first\n"
    "  unplug [iface] / plug [iface]   one interface, or all of them\n"
    "  feature <hex> [iface]      answer HidD_GetFeature for that report id with these bytes\n"
    "  outputs [iface] / features [iface]   output reports / feature sets received\n"
    "  stream <count> <rate> [iface] [report id]\n"
    "                             <count> reports at <rate>/s; bytes 1..7 carry the\n"
    "                             performance counter at sending (little-endian, low 56 bits)\n"
    "  status | stop\n"
    "iface defaults to 0.\n";

// Serves from this process while the main thread blocks on the server's stop event; exit code 1
// when the server did not start.
int Serve() {
  mouse_emu::Server server(mouse_emu::DefaultMouse());
  if (!server.running()) {
    std::fprintf(stderr, "mouse-emu: cannot serve (another emulator runs?)\n");
    return 1;
  }
  std::printf("mouse-emu: serving\n");
  for (const auto& info : server.Interfaces()) {
    std::printf("  %u: %s\n", static_cast<unsigned>(info.index), info.devicePath.c_str());
  }
  std::fflush(stdout);
  ::WaitForSingleObject(server.stop_requested(), INFINITE);
  return 0;
}

// Sends one request; prints the reply's text after "ok". Returns the process exit code.
int Request(const std::string& request) {
  ::OutputDebugStringA(("mouse-emu: " + request).c_str());
  const auto reply = mouse_emu::Transact(request, 60000);
  if (!reply) {
    std::fprintf(stderr, "mouse-emu: no emulator is running\n");
    return 2;
  }
  const auto lines = mouse_emu::SplitLines(*reply);
  // Success is a first line starting with "ok"; the text after "ok " and every further non-empty
  // line are printed. Example: "ok 3\nfoo" prints "3" and "foo". Exit codes: 0 for ok, 1 for any
  // other reply, 2 for no reply.
  const bool ok = !lines.empty() && lines[0].substr(0, 2) == "ok";
  if (!ok) {
    std::fprintf(stderr, "mouse-emu: %s\n", reply->c_str());
    return 1;
  }
  if (lines[0].size() > 3) std::printf("%s\n", std::string(lines[0].substr(3)).c_str());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::printf("%s\n", std::string(lines[i]).c_str());
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> a;
  for (int i = 1; i < argc; ++i) {
    std::string s;
    // Arguments are narrowed to ASCII; any other character becomes '?', which neither the number
    // nor the hex parser accepts.
    for (const wchar_t* p = argv[i]; *p; ++p) s += *p < 0x80 ? static_cast<char>(*p) : '?';
    a.push_back(s);
  }
  if (a.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& cmd = a[0];
  auto arg = [&](std::size_t i, const char* fallback) {
    return i < a.size() ? a[i] : std::string(fallback);
  };
  auto number = [&](std::size_t i, std::uint32_t max) {
    return i < a.size() ? mouse_emu::ParseNumber(a[i], max) : std::nullopt;
  };
  if (cmd == "serve" && a.size() == 1) return Serve();
  if ((cmd == "status" || cmd == "stop") && a.size() == 1) return Request(cmd);
  // Without an index, only interfaces not already in the target state are toggled: unplug touches
  // the plugged ones, plug the unplugged ones. Exit codes are ORed, so a mix of 1 and 2 gives 3.
  if ((cmd == "unplug" || cmd == "plug") && a.size() <= 2) {
    if (a.size() == 2) return Request(cmd + " " + a[1]);
    const auto list = mouse_emu::ListInterfaces();
    // Sending "list" lets Request report why the interface list could not be read and choose the
    // exit code.
    if (!list) return Request("list");
    int rc = 0;
    for (const auto& info : *list) {
      if (info.plugged == (cmd == "unplug")) rc |= Request(cmd + " " + std::to_string(info.index));
    }
    return rc;
  }
  if ((cmd == "outputs" || cmd == "features") && a.size() <= 2) {
    return Request(cmd + " " + arg(1, "0"));
  }
  if ((cmd == "send" || cmd == "feature") && (a.size() == 2 || a.size() == 3)) {
    // The hex is checked here and sent in ToHex's form, lowercase without blanks: "07 01" goes out
    // as "0701".
    const auto bytes = mouse_emu::FromHex(a[1]);
    if (!bytes || bytes->empty()) {
      std::fprintf(stderr, "mouse-emu: bad hex report\n");
      return 2;
    }
    return Request(cmd + " " + arg(2, "0") + " " + mouse_emu::ToHex(*bytes));
  }
  if (cmd == "press" && (a.size() == 2 || a.size() == 3)) {
    // Buttons 0..23 fill bytes 1..3 of report 7: index 10 sends 07 00 04 00 00 00 00 00, then the
    // all-zero release, which is not sent when the press fails.
    const auto index = number(1, 23);
    if (!index) {
      std::fprintf(stderr, "mouse-emu: button index 0..23\n");
      return 2;
    }
    const std::string iface = arg(2, "0");
    const int rc =
        Request("send " + iface + " " + mouse_emu::ToHex(mouse_emu::ButtonReport(*index)));
    return rc ? rc
              : Request("send " + iface + " " + mouse_emu::ToHex(mouse_emu::ButtonReleaseReport()));
  }
  if ((cmd == "profile" || cmd == "event") && (a.size() == 2 || a.size() == 3)) {
    const auto value = number(1, 0xFF);
    if (!value) {
      std::fprintf(stderr, "mouse-emu: value 0..255\n");
      return 2;
    }
    const auto v = static_cast<std::uint8_t>(*value);
    // Both are report id 8 with a subtype byte, 1 for profile and 2 for event, followed by the
    // value.
    const auto report = cmd == "profile" ? mouse_emu::ProfileReport(v) : mouse_emu::EventReport(v);
    return Request("send " + arg(2, "0") + " " + mouse_emu::ToHex(report));
  }
  if (cmd == "stream" && a.size() >= 3 && a.size() <= 5) {
    // The request's order differs from the command line's: "stream 100 50" becomes "stream 0 100
    // 50", with the iface first and defaulting to 0, and the report id appended only when given.
    // Count and rate are passed as typed.
    std::string request = "stream " + arg(3, "0") + " " + a[1] + " " + a[2];
    if (a.size() == 5) request += " " + a[4];
    return Request(request);
  }
  std::fputs(kUsage, stderr);
  return 2;
}
