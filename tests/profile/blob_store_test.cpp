/*
 * Exercises TuiProfile, a byte blob held in memory and copied to or from a registry value or a
 * file through FakePlatform, which counts reads and writes and can be told to fail. The tests pin
 * down how Write, Read, Size and SetSize relate, that failed loads leave the blob as it was, that
 * before-events can cancel an operation while after-events run only on success, and which folders
 * and paths the store accepts.
 */
#include "profile/blob_store.h"

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "profile/errors.h"

namespace profile {
namespace {

using testing::FakePlatform;
using Bytes = std::vector<std::uint8_t>;

class BlobStoreTest : public ::testing::Test {
 protected:
  // Points the store at the key path and value name the fake's values are set under in these
  // tests; the root defaults to the current-user root.
  void UseRegistry(std::uint32_t root = kHkeyCurrentUser) {
    store.SetRootKey(root);
    store.SetKeyPath(u"software\\Test");
    store.SetFileName(u"blob.pfd");
  }
  FakePlatform fake;
  TuiProfile store{fake};
};

// Writing ten bytes and then four overwrites the first four in place, so the blob stays ten long
// and reads 9,9,9,9,5..10. A 16-byte read returns 10 and leaves bytes 10..15 of the buffer at
// 0xEE; negative counts read or write nothing and return 0.
TEST_F(BlobStoreTest, WriteGrowsButNeverShrinksAndReadCopiesWhatIsThere) {
  const Bytes ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const Bytes four{9, 9, 9, 9};
  EXPECT_EQ(store.Write(ten.data(), 10), 10);
  EXPECT_EQ(store.Write(four.data(), 4), 4);
  EXPECT_EQ(store.Size(), 10);
  EXPECT_EQ(store.Stream(), (Bytes{9, 9, 9, 9, 5, 6, 7, 8, 9, 10}));

  Bytes out(16, 0xEE);
  EXPECT_EQ(store.Read(out.data(), 16), 10);  // shorter blob: the rest of the caller's buffer stays
  EXPECT_EQ(out, (Bytes{9, 9, 9, 9, 5, 6, 7, 8, 9, 10, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  Bytes three(3);
  EXPECT_EQ(store.Read(three.data(), 3), 3);  // longer blob: just what was asked
  EXPECT_EQ(store.Read(out.data(), -1), 0);
  EXPECT_EQ(store.Write(ten.data(), -5), 0);
}

// A load replaces the stream's bytes but not the recorded Size: after a 140536-byte write and a
// 100-byte load, Stream is 100 long while Size still reports 140536. SetSize resizes the stream
// and the size together and ignores a negative value.
TEST_F(BlobStoreTest, SizeIsTheLastWrittenSizeNotTheLoadedOne) {
  const Bytes big(140536, 1);
  store.Write(big.data(), static_cast<int>(big.size()));
  fake.AddFolder(u"C:\\data");
  fake.SetFile(u"C:\\data\\p.pfd", Bytes(100, 2));
  ASSERT_TRUE(store.LoadStreamFromFile(u"C:\\data\\p.pfd"));
  EXPECT_EQ(store.Stream().size(), 100u);
  EXPECT_EQ(store.Size(), 140536);
  store.SetSize(20);
  EXPECT_EQ(store.Stream().size(), 20u);
  store.SetSize(-1);  // ignored
  EXPECT_EQ(store.Size(), 20);
}

// A folder the fake does not know, or an empty string, is ignored and the previous path is kept;
// an accepted path gets one trailing backslash.
TEST_F(BlobStoreTest, FilePathTakesOnlyExistingFoldersAndEndsWithABackslash) {
  fake.AddFolder(u"C:\\a");
  store.SetFilePath(u"C:\\a");
  EXPECT_EQ(store.FilePath(), u"C:\\a\\");
  store.SetFilePath(u"C:\\missing");
  EXPECT_EQ(store.FilePath(), u"C:\\a\\");
  store.SetFilePath(u"");
  EXPECT_EQ(store.FilePath(), u"C:\\a\\");
}

// The load swaps in the whole two-byte value, yet Size keeps the six of the last Write.
TEST_F(BlobStoreTest, RegistryRoundTripReplacesTheWholeBlob) {
  UseRegistry();
  const Bytes blob{0, 1, 2, 0xFF, 0, 7};
  store.Write(blob.data(), 6);
  ASSERT_TRUE(store.SaveStreamToRegistry());
  EXPECT_EQ(fake.GetRegValue(u"software\\Test", u"blob.pfd")->data, blob);

  fake.SetRegValue(u"software\\Test", u"blob.pfd", Bytes{5, 5});
  ASSERT_TRUE(store.LoadStreamFromRegistry());
  EXPECT_EQ(store.Stream(), (Bytes{5, 5}));
  EXPECT_EQ(store.Size(), 6);
}

// Roots 0 and HKEY_USERS fail before the fake is asked anything, so registryReads stays 0; a
// missing value and an unopenable key also give false, and none of these touch the three stored
// bytes.
TEST_F(BlobStoreTest, RegistryLoadFailuresLeaveTheBlobAsItWas) {
  const Bytes before{1, 2, 3};
  store.Write(before.data(), 3);

  EXPECT_FALSE(store.LoadStreamFromRegistry());  // root key 0
  EXPECT_EQ(fake.registryReads, 0);
  UseRegistry(0x80000003u);  // HKEY_USERS is not a usable root
  EXPECT_FALSE(store.LoadStreamFromRegistry());
  EXPECT_EQ(fake.registryReads, 0);

  UseRegistry(kHkeyLocalMachine);
  EXPECT_FALSE(store.LoadStreamFromRegistry());  // no such value
  UseRegistry();
  fake.SetRegValue(u"software\\Test", u"blob.pfd", Bytes{9});
  fake.unopenableKeys.insert(u"software\\test");
  EXPECT_FALSE(store.LoadStreamFromRegistry());  // a key that cannot be opened is a failure
  EXPECT_FALSE(store.SaveStreamToRegistry());
  EXPECT_EQ(store.Stream(), before);
}

// A value of text, expandable text or number kind is rejected by throwing StorageError naming the
// value, not by a false result, and the blob keeps its three bytes; a failing registry write
// throws as well.
TEST_F(BlobStoreTest, RegistryValueOfAWrongTypeIsAnError) {
  UseRegistry();
  const Bytes before{1, 2, 3};
  store.Write(before.data(), 3);
  for (RegValueKind kind : {RegValueKind::Text, RegValueKind::ExpandText, RegValueKind::Number32}) {
    fake.SetRegValue(u"software\\Test", u"blob.pfd", Bytes{4, 0, 0, 0}, kind);
    try {
      store.LoadStreamFromRegistry();
      ADD_FAILURE() << "no error";
    } catch (const StorageError& e) {
      EXPECT_STREQ(e.what(), "Invalid data type for 'blob.pfd'");
    }
    EXPECT_EQ(store.Stream(), before);
  }
  fake.failRegistryWrites = true;
  EXPECT_THROW(store.SaveStreamToRegistry(), StorageError);
}

// A before-handler that clears `go` cancels with a false result and no platform write; the
// after-handlers run once for each successful registry save and load, giving 2. The file
// operations honour their before-handlers the same way.
TEST_F(BlobStoreTest, BeforeEventsCancelAndAfterEventsFollowSuccess) {
  UseRegistry();
  int after = 0;
  store.OnAfterSaveToRegistry = [&](const TMemoryStream&) { ++after; };
  store.OnAfterLoadFromRegistry = [&](const TMemoryStream&) { ++after; };
  store.OnBeforeSaveToRegistry = [](TMemoryStream&, bool& go) { go = false; };
  EXPECT_FALSE(store.SaveStreamToRegistry());
  EXPECT_EQ(fake.registryWrites, 0);
  store.OnBeforeSaveToRegistry = nullptr;
  EXPECT_TRUE(store.SaveStreamToRegistry());
  EXPECT_TRUE(store.LoadStreamFromRegistry());
  EXPECT_EQ(after, 2);

  fake.AddFolder(u"C:\\d");
  fake.SetFile(u"C:\\d\\f.pfd", Bytes{1});
  store.OnBeforeLoadFromFile = [](TMemoryStream&, bool& go) { go = false; };
  EXPECT_FALSE(store.LoadStreamFromFile(u"C:\\d\\f.pfd"));
  store.OnBeforeSaveToFile = [](TMemoryStream&, bool& go) { go = false; };
  EXPECT_FALSE(store.SaveStreamToFile(u"C:\\d\\g.pfd"));
  EXPECT_EQ(fake.fileWrites, 0);
}

// With no folder set, or a folder without that file, load and save return false; a file that
// exists but cannot be read throws instead and leaves the blob as it was.
TEST_F(BlobStoreTest, FileLoadAndSaveUseTheStoresOwnPath) {
  EXPECT_FALSE(store.LoadStreamFromFile());  // no folder set
  EXPECT_FALSE(store.SaveStreamToFile());
  fake.AddFolder(u"C:\\p");
  store.SetFilePath(u"C:\\p");
  store.SetFileName(u"x.pfd");
  EXPECT_FALSE(store.LoadStreamFromFile());  // no such file
  const Bytes blob{3, 1, 4};
  store.Write(blob.data(), 3);
  ASSERT_TRUE(store.SaveStreamToFile());
  EXPECT_EQ(*fake.GetFile(u"C:\\p\\x.pfd"), blob);
  fake.SetFile(u"C:\\p\\x.pfd", Bytes{2, 7});
  ASSERT_TRUE(store.LoadStreamFromFile());
  EXPECT_EQ(store.Stream(), (Bytes{2, 7}));

  fake.unreadableFiles.insert(u"c:\\p\\x.pfd");
  EXPECT_THROW(store.LoadStreamFromFile(), StorageError);
  EXPECT_EQ(store.Stream(), (Bytes{2, 7}));
}

// Saving to an explicit path creates only the last missing folder: New appears beneath the
// existing Documents, while C:\No\Such fails. A path ending in a backslash or a relative name is
// refused, and the store's own FilePath is untouched. PreSaveStreamToFile only records folder and
// name and writes nothing, so fileWrites stays 1.
TEST_F(BlobStoreTest, SavingToAPathCreatesOneFolderLevelOnly) {
  const Bytes blob{8};
  store.Write(blob.data(), 1);
  ASSERT_TRUE(store.SaveStreamToFile(u"C:\\Users\\me\\Documents\\New\\p.pfd"));
  EXPECT_TRUE(fake.FolderExists(u"C:\\Users\\me\\Documents\\New"));
  EXPECT_EQ(*fake.GetFile(u"C:\\Users\\me\\Documents\\New\\p.pfd"), blob);
  EXPECT_TRUE(store.FilePath().empty());  // the store's own location is not changed

  EXPECT_FALSE(store.SaveStreamToFile(u"C:\\No\\Such\\p.pfd"));
  EXPECT_FALSE(store.SaveStreamToFile(u"C:\\Users\\me\\Documents\\"));  // no file name
  EXPECT_FALSE(store.SaveStreamToFile(u"relative.pfd"));
  EXPECT_EQ(fake.fileWrites, 1);

  ASSERT_TRUE(store.PreSaveStreamToFile(u"C:\\Users\\me\\Documents\\Pre\\q.pfd"));
  EXPECT_EQ(store.FilePath(), u"C:\\Users\\me\\Documents\\Pre\\");
  EXPECT_EQ(store.FileName(), u"q.pfd");
  EXPECT_EQ(fake.fileWrites, 1);
  EXPECT_FALSE(store.PreSaveStreamToFile(u"C:\\No\\Such\\q.pfd"));
}

// With no OnRestoreToDefault handler the blob stays empty; the handler receives the blob itself
// and may resize and fill it.
TEST_F(BlobStoreTest, RestoreToDefaultRunsTheHandlerOnTheBlob) {
  store.RestoreToDefault();  // no handler: nothing happens
  EXPECT_TRUE(store.Stream().empty());
  store.OnRestoreToDefault = [](TMemoryStream& s) { s.assign(3, 0x42); };
  store.RestoreToDefault();
  EXPECT_EQ(store.Stream(), Bytes(3, 0x42));
}

}  // namespace
}  // namespace profile
