/*
 * Tests the file system object behind each kind of stream: which streams it makes, whether it can
 * search folders and whether it can create them. Callers reach it through a stream, which need not
 * be open.
 */
#include "engine/file/dir_search.h"
#include "engine/file/file_stream.h"
#include "engine/file/gz_file_stream.h"
#include "engine/file/resource_stream.h"
#include "tests/engine/file/file_fixture.h"

#include <filesystem>

namespace {

class FileSystemTest : public FileTest {};

TEST_F(FileSystemTest, EachKindMakesStreamsOfItsOwnKind) {
    FileStream disk;
    GzFileStream gzip;
    ResourceStream resource;
    // newStream answers a base pointer, so the cast checks the real type. A null answer would fail
    // here too.
    EXPECT_NE(dynamic_cast<FileStream*>(disk.fileSystem().newStream().get()), nullptr);
    EXPECT_NE(dynamic_cast<GzFileStream*>(gzip.fileSystem().newStream().get()), nullptr);
    EXPECT_NE(dynamic_cast<ResourceStream*>(resource.fileSystem().newStream().get()), nullptr);
}

TEST_F(FileSystemTest, OnlyTheDiskKindSearchesFoldersAndResourcesMakeNoFolders) {
    FileStream disk;
    GzFileStream gzip;
    ResourceStream resource;
    EXPECT_NE(disk.fileSystem().newDirSearch(), nullptr);
    EXPECT_EQ(gzip.fileSystem().newDirSearch(), nullptr);
    EXPECT_EQ(resource.fileSystem().newDirSearch(), nullptr);

    // The folders are asked for with backslashes and then looked up on the host, so a folder whose
    // name merely contained a backslash would not pass.
    EXPECT_TRUE(disk.fileSystem().makeDirectory((root_ + "\\Disk").c_str()));
    EXPECT_TRUE(gzip.fileSystem().makeDirectory((root_ + "\\Gzip").c_str()));
    EXPECT_FALSE(resource.fileSystem().makeDirectory((root_ + "\\Resource").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(path("Disk")));
    EXPECT_TRUE(std::filesystem::is_directory(path("Gzip")));
    EXPECT_FALSE(exists("Resource"));
    // A name longer than the platform's 256-byte name buffer is refused.
    EXPECT_FALSE(gzip.fileSystem().makeDirectory((root_ + "\\" + std::string(300, 'x')).c_str()));
}

} // namespace
