// langstore SOURCE.txt STORE.lang   builds a language store from its readable source
// langstore --dump STORE.lang       prints a store (for example a "ui.local") as readable source
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "lang/store.h"
#include "store_text.h"

namespace {

int Usage() {
  std::cerr << "usage: langstore SOURCE.txt STORE.lang\n       langstore --dump STORE.lang\n";
  return 2;
}

std::u16string Path(const char* s) {
  const std::string narrow(s);
  return std::u16string(narrow.begin(), narrow.end());  // tool paths are plain ASCII
}

int Dump(const char* file) {
  std::vector<std::uint8_t> bytes;
  auto status = lang::ReadFileBytes(Path(file), bytes);
  lang::StoreContent content;
  if (status == lang::StoreStatus::kOk)
    status = lang::ReadStore(bytes.data(), bytes.size(), content);
  if (status != lang::StoreStatus::kOk) {
    const std::u16string why = lang::Describe(status);
    std::cerr << file << ": " << std::string(why.begin(), why.end()) << "\n";
    return 1;
  }
  std::cout << langstore::FormatStoreText(content);
  return 0;
}

int Build(const char* source, const char* target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << source << ": cannot open\n";
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto parsed = langstore::ParseStoreText(text);
  if (!parsed.error.empty()) {
    std::cerr << source << ": " << parsed.error << "\n";
    return 1;
  }
  const auto bytes = lang::WriteStore(parsed.content.original, parsed.content.languages);
  if (!lang::WriteFileBytes(Path(target), bytes)) {
    std::cerr << target << ": cannot write\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  if (std::string(argv[1]) == "--dump") return Dump(argv[2]);
  return Build(argv[1], argv[2]);
}
