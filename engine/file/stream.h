#pragma once
// The stream interface every file access of the module goes through. Kinds differ in where the
// bytes live (disk, mounted data, gzip, scrambled); each names a FileSystem that makes more streams
// of its kind, so code that copies files or makes folders works with any kind it is handed.
//
// Contract: every operation on a closed stream fails harmlessly (reads and writes give 0, positions
// and sizes -1); a stream owns the file it has open and closes it when destroyed.
#include <cstdint>

class FileSystem;

// Open modes: the low 16 bits of the mode argument.
constexpr uint32_t OPEN_READ = 0;       // an existing file; others may read it at the same time
constexpr uint32_t OPEN_READ_WRITE = 1; // an existing file
constexpr uint32_t OPEN_CREATE = 2;     // a new file for writing; an existing one is truncated
constexpr uint32_t OPEN_WRITE = 3;      // an existing file
constexpr uint32_t OPEN_MODE_MASK = 0xFFFF;
// With OPEN_CREATE only: when the file cannot be made, make its folder (the last level of the path)
// and try once more.
constexpr uint32_t OPEN_MAKE_FOLDER = 0x10000;

// Origins of Stream::seek.
constexpr uint32_t STREAM_SEEK_START = 0;
constexpr uint32_t STREAM_SEEK_CURRENT = 1;
constexpr uint32_t STREAM_SEEK_END = 2;

constexpr int STREAM_PRINTF_SIZE = 1024;
// The most a single read or write moves: results are signed 32-bit counts.
constexpr uint32_t STREAM_MAX_TRANSFER = 0x7FFFFFFF;

class Stream {
  public:
    virtual ~Stream() = default;
    virtual uint32_t isOpen() const = 0;
    // Non-zero on success; closes what was open first.
    virtual uint32_t open(const char* name, uint32_t mode) = 0;
    virtual void close() = 0;
    // The bytes read; 0 at the end and when the read fails (failed() tells the two apart).
    virtual int32_t read(void* buffer, uint32_t count) = 0;
    virtual int32_t write(const void* buffer, uint32_t count) = 0;
    virtual int32_t flush() = 0;
    // New position, -1 on failure.
    virtual int32_t seek(int32_t offset, uint32_t whence) = 0;
    virtual int32_t tell() const = 0;
    virtual int32_t size() const = 0;
    // One line without its end into the buffer, zero-terminated: its length, or -1 at the end. A CR
    // or LF ends a line, and so do CR LF and LF CR when both came in the same read. A line longer
    // than bufferSize - 1 comes in pieces; the stream is left right after what was returned.
    virtual int32_t readLine(char* buffer, int32_t bufferSize);
    // Formats into a 1024-character buffer and writes the text; the bytes written.
    virtual int32_t printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual const FileSystem& fileSystem() const = 0;
    // A read since the open met damaged or missing data instead of the end of the file: whatever was
    // read is not the whole file. Kinds that cannot tell answer false.
    virtual bool failed() const { return false; }

    // Reads until count bytes are in or the stream gives no more: the number of bytes read (count
    // when the stream holds them all). A short count means the end of the file or a failed read.
    uint32_t readUpTo(void* buffer, uint32_t count);

  protected:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
};
