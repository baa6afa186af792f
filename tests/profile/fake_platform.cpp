#include "fake_platform.h"

#include "profile/errors.h"
#include "profile/options.h"

namespace profile::testing {

std::u16string NormalPath(std::u16string_view path) {
  std::u16string s(path);
  for (char16_t& c : s) {
    if (c >= u'A' && c <= u'Z') c = c - u'A' + u'a';
    if (c == u'/') c = u'\\';
  }
  while (!s.empty() && s.back() == u'\\') s.pop_back();
  return s;
}

FakePlatform::FakePlatform() : options(DefaultOptions()), otherConfig(DefaultOtherConfig()) {
  AddFolder(documents);
}

void FakePlatform::SetRegValue(const std::u16string& key, const std::u16string& name,
                               std::vector<std::uint8_t> data, RegValueKind kind,
                               std::uint32_t root) {
  // The key is recorded separately from its value, so KeyExists also answers for keys that have no
  // values. Setting the same root, key and name again replaces the earlier kind and bytes.
  keys_.insert({root, NormalPath(key)});
  values_[{root, NormalPath(key), NormalPath(name)}] = RegValue{kind, std::move(data)};
}

const FakePlatform::RegValue* FakePlatform::GetRegValue(const std::u16string& key,
                                                        const std::u16string& name,
                                                        std::uint32_t root) const {
  const auto it = values_.find({root, NormalPath(key), NormalPath(name)});
  // The pointer refers into the std::map, which keeps element addresses across later inserts.
  return it == values_.end() ? nullptr : &it->second;
}

bool FakePlatform::KeyExists(const std::u16string& key, std::uint32_t root) const {
  return keys_.count({root, NormalPath(key)}) > 0;
}

// Inserts the path and every prefix cut at a backslash. For example, "c:\\a\\b" adds "c:\\a\\b",
// "c:\\a" and "c:". An empty path adds nothing.
void FakePlatform::AddFolder(const std::u16string& path) {
  std::u16string p = NormalPath(path);
  while (!p.empty()) {
    folders_.insert(p);
    const auto cut = p.find_last_of(u'\\');
    if (cut == std::u16string::npos) break;
    p.resize(cut);
  }
}

// Only the file map changes: no folder is registered, and anyFile plays no part in GetFile.
void FakePlatform::SetFile(const std::u16string& path, std::vector<std::uint8_t> data) {
  files[NormalPath(path)] = std::move(data);
}

const std::vector<std::uint8_t>* FakePlatform::GetFile(const std::u16string& path) const {
  const auto it = files.find(NormalPath(path));
  return it == files.end() ? nullptr : &it->second;
}

RegReadResult FakePlatform::ReadRegistryValue(std::uint32_t root, const std::u16string& keyPath,
                                              const std::u16string& name) {
  // Counts every call, including reads that fail on an unopenable key.
  ++registryReads;
  RegReadResult r;
  // An unopenable key returns the default-constructed result and is not recorded as existing.
  if (unopenableKeys.count(NormalPath(keyPath))) return r;
  // A successful open records the key, so KeyExists turns true after a read even when the value is
  // missing.
  keys_.insert({root, NormalPath(keyPath)});
  const RegValue* v = GetRegValue(keyPath, name, root);
  if (!v && !anyRegValue) {
    r.status = RegReadResult::ValueMissing;
    return r;
  }
  r.status = RegReadResult::Found;
  // A stored value wins over anyRegValue. Only the fallback blob is reported as Binary.
  r.kind = v ? v->kind : RegValueKind::Binary;
  r.data = v ? v->data : *anyRegValue;
  return r;
}

RegWriteStatus FakePlatform::WriteRegistryBinary(std::uint32_t root, const std::u16string& keyPath,
                                                 const std::u16string& name,
                                                 const std::vector<std::uint8_t>& data) {
  // An unopenable key is checked before failRegistryWrites, so with both set the caller gets
  // KeyNotOpened. Neither failure counts as a write.
  if (unopenableKeys.count(NormalPath(keyPath))) return RegWriteStatus::KeyNotOpened;
  if (failRegistryWrites) return RegWriteStatus::WriteFailed;
  ++registryWrites;
  SetRegValue(keyPath, name, data, RegValueKind::Binary, root);
  return RegWriteStatus::Written;
}

bool FakePlatform::FileExists(const std::u16string& path) {
  const std::u16string p = NormalPath(path);
  // A folder is never a file, even while anyFile makes every other non-empty path exist.
  if (p.empty() || folders_.count(p)) return false;
  return files.count(p) > 0 || anyFile.has_value();
}

bool FakePlatform::FolderExists(const std::u16string& path) {
  return folders_.count(NormalPath(path)) > 0;
}

bool FakePlatform::CreateFolder(const std::u16string& path) {
  const std::u16string p = NormalPath(path);
  // A path without any backslash, such as "x", needs no parent and is created at top level.
  if (p.empty() || folders_.count(p) || files.count(p)) return false;
  const auto cut = p.find_last_of(u'\\');
  // One level only: the parent must exist (a drive such as "c:" always does).
  if (cut != std::u16string::npos) {
    const std::u16string parent = p.substr(0, cut);
    const bool isDrive = parent.size() == 2 && parent[1] == u':';
    // For example, "c:\\new" succeeds although "c:" is not a stored folder, while "c:\\a\\b" fails
    // unless "c:\\a" exists. Only one level is ever created.
    if (!isDrive && !folders_.count(parent)) return false;
  }
  folders_.insert(p);
  return true;
}

std::vector<std::uint8_t> FakePlatform::ReadWholeFile(const std::u16string& path) {
  const std::u16string p = NormalPath(path);
  // Unreadability wins over a stored file. The message quotes the path as the caller gave it, not
  // the normalized form.
  if (unreadableFiles.count(p)) throw StorageError("Cannot open file \"" + ToUtf8(path) + "\"");
  const auto it = files.find(p);
  if (it != files.end()) return it->second;
  if (anyFile && !folders_.count(p)) return *anyFile;
  throw StorageError("Cannot open file \"" + ToUtf8(path) + "\". File not found");
}

void FakePlatform::WriteWholeFile(const std::u16string& path,
                                  const std::vector<std::uint8_t>& data) {
  const std::u16string p = NormalPath(path);
  const auto cut = p.find_last_of(u'\\');
  if (folders_.count(p) || unreadableFiles.count(p) ||
      (cut != std::u16string::npos && !folders_.count(p.substr(0, cut)))) {
    throw StorageError("Cannot create file \"" + ToUtf8(path) + "\"");
  }
  // Only writes that pass the checks are counted. A write replaces any earlier bytes at that path.
  ++fileWrites;
  files[p] = data;
}

}  // namespace profile::testing
