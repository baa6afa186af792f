// Arbitrary bytes as every stored blob and profile file, through a whole start-up of the
// profile manager and the operations the monitor uses afterwards.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>

#include "fake_platform.h"
#include "profile/data_module.h"
#include "profile/defaults.h"
#include "profile/errors.h"
#include "profile/options.h"

namespace {

using profile::testing::FakePlatform;
using ByteVec = std::vector<std::uint8_t>;

// These are the registry key and profile folder that the fake platform serves; every value and
// file set below lives under them.
const std::u16string kKey = u"software\\software\\Dazodidurer";
const std::u16string kFolder = u"C:\\Users\\me\\Documents\\VexaProfile\\";

// Either raw bytes of any length, or a valid image (`base`) with a few bytes overwritten, so
// that the run reaches past the first sanity checks as well.
ByteVec Blob(FuzzedDataProvider& in, const ByteVec& base) {
  // One fuzzed bool picks the form; the raw form may be empty or up to 8 bytes longer than the
  // valid image.
  if (in.ConsumeBool()) {
    return in.ConsumeBytes<std::uint8_t>(
        in.ConsumeIntegralInRange<std::size_t>(0, base.size() + 8));
  }
  ByteVec b = base;
  const int patches = in.ConsumeIntegralInRange(0, 8);
  // The emptiness check stops b.size() - 1 from wrapping to a huge bound.
  for (int i = 0; i < patches && !b.empty(); ++i) {
    const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, b.size() - 1);
    const ByteVec bytes = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(1, 8));
    // A patch that runs past the end is cut off there: with 10 bytes and at = 8, at most two bytes
    // land.
    for (std::size_t k = 0; k < bytes.size() && at + k < b.size(); ++k) b[at + k] = bytes[k];
  }
  // The optional resize truncates, or grows by up to 8 bytes; grown bytes are zero.
  if (in.ConsumeBool()) b.resize(in.ConsumeIntegralInRange<std::size_t>(0, b.size() + 8));
  return b;
}

template <class T>
ByteVec Image(const T& record) {
  // Copies the record's object representation byte for byte, padding included.
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  return ByteVec(p, p + sizeof record);
}

struct Bases {
  Bases() {
    auto g = std::make_unique<profile::TProfileSettingGroup>();
    profile::ApplyProfileSettingGroupDefaults(*g, kFolder, profile::DefaultOptions());
    // Entry 1 is set to registry storage, so the valid group image holds at least one
    // registry-stored entry.
    g->ProfileSettingList[1].StorageKind = profile::kStorageRegistry;
    group = Image(*g);
    auto a = std::make_unique<profile::TALLGAMESINFO>();
    profile::ApplyAllSettingsDefaults(*a, 0x0409);
    all = Image(*a);
    auto p = std::make_unique<profile::TMouseProfileInfo>();
    profile::ApplyGameDefaults(*p, 1, 1.0);
    // Buttons 0, 3, 6, 9, 12, 15 and 18 get the macro function, each with a macro index equal to
    // its button number.
    for (int b = 0; b < 19; b += 3) {
      p->ConfigInfo.ButtonFuncInfo[b].FunctionType = profile::kFunctionMacro;
      profile::SetFuncDataWord(p->ConfigInfo.ButtonFuncInfo[b], profile::kFuncDataMacroIndex,
                               static_cast<std::uint16_t>(b));
    }
    game = Image(*p);
  }
  ByteVec group, all, game, macro = ByteVec(892, 0);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built once per process and only read afterwards, so every input patches the same valid images.
  static const Bases bases;
  FuzzedDataProvider in(data, size);
  auto owned = std::make_unique<FakePlatform>();
  // The reference is used only before ownership moves into dm below.
  FakePlatform& fake = *owned;
  fake.AddFolder(kFolder);
  if (in.ConsumeBool()) fake.SetRegValue(kKey, u"ProfileSettingGroup.pfd", Blob(in, bases.group));
  if (in.ConsumeBool()) fake.SetRegValue(kKey, u"allsettings.pfd", Blob(in, bases.all));
  if (in.ConsumeBool()) fake.SetRegValue(kKey, u"RecordRPROFILE.pfd", Blob(in, bases.macro));
  for (int n = 1; n <= 5; ++n) {
    // For digits 1 to 5, each name may exist as a registry value, as a file in the folder, as
    // both, or as neither.
    const std::u16string name = u"VexaProfile" + std::u16string(1, char16_t(u'0' + n)) + u".pfd";
    if (in.ConsumeBool()) fake.SetRegValue(kKey, name, Blob(in, bases.game));
    if (in.ConsumeBool()) fake.SetFile(kFolder + name, Blob(in, bases.game));
  }
  // Profiles under names only the fuzzed settings know.
  if (in.ConsumeBool()) fake.anyRegValue = Blob(in, bases.game);
  if (in.ConsumeBool()) fake.anyFile = Blob(in, bases.game);

  profile::TDM dm(std::move(owned));
  auto monitorOperations = [&] {
    dm.LoadProfileGroupSettingInfoFromRegistry();
    dm.LoadAllProfileInfoFromRegistry();
    dm.LoadCurrentProfileInfoFromRegistry();
    // Summing the loaded fields makes the sanitizers check those reads.
    unsigned sum = dm.FAllProfileSettingInfo.CurrentLanguage;
    for (int i = 0; i < profile::kButtonCount; ++i) {
      sum += dm.FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[i].FunctionCode;
    }
    // A second full load over the already loaded state exercises reloading.
    dm.LoadAllProfileInfoFromRegistry();
    const std::vector<int> macros = dm.GetAllProfilesMacroIndexList();
    return sum + static_cast<unsigned>(macros.size());
  };
  // Store and range errors are expected results; anything else (or a sanitizer report) is not.
  try {
    // monitorOperations still runs after start-up has thrown one of the expected errors.
    dm.DataModuleCreate();
  } catch (const profile::StorageError&) {
  } catch (const profile::RangeError&) {
  }
  try {
    // The volatile store keeps the sum, and so the reads behind it, from being optimized away.
    volatile unsigned sink = monitorOperations();
    (void)sink;
  } catch (const profile::StorageError&) {
  } catch (const profile::RangeError&) {
  }
  return 0;
}
