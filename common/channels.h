#pragma once
// Text channels of a run. Programs never touch files directly: they receive a
// FileSystem (the current folder on disk, or an in-memory folder in tests) and the
// console channels, so a whole run can execute in memory and many runs can share a
// process.

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace common {

// Destination of report lines. put() receives complete bytes (ISO-8859-1, CR LF
// already appended). A channel that cannot be written throws RunError naming itself.
class OutputChannel {
 public:
  virtual ~OutputChannel() = default;
  virtual void put(std::string_view bytes) = 0;
  // Pushes buffered bytes to their destination; throws RunError on failure.
  virtual void flush() {}
  virtual const std::string& name() const = 0;
};

// Source of input lines: LF-terminated, a CR before the LF and the LF itself removed.
// The last line of the data counts even without LF.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // Fills `line` with the next line; false at end of data.
  virtual bool nextLine(std::string& line) = 0;
  virtual const std::string& name() const = 0;
};

// Output kept in a string (tests, in-process runs).
class MemoryChannel : public OutputChannel {
 public:
  explicit MemoryChannel(std::string name) : name_(std::move(name)) {}
  void put(std::string_view bytes) override { text_.append(bytes); }
  const std::string& name() const override { return name_; }
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string name_;
  std::string text_;
};

// Output to a C stream (a file opened by the caller, or stdout). When `flushEachPut`
// is set every put is flushed at once, which the interactive console needs.
class StreamChannel : public OutputChannel {
 public:
  StreamChannel(std::FILE* stream, std::string name, bool owned, bool flushEachPut);
  ~StreamChannel() override;
  StreamChannel(const StreamChannel&) = delete;
  StreamChannel& operator=(const StreamChannel&) = delete;
  void put(std::string_view bytes) override;
  void flush() override;
  // Flushes and closes an owned stream; throws RunError when the last bytes cannot be
  // written. Safe to call twice.
  void close();
  const std::string& name() const override { return name_; }

 private:
  std::FILE* stream_;
  std::string name_;
  bool owned_;
  bool flushEachPut_;
};

// Lines from a string.
class MemoryLineSource : public LineSource {
 public:
  MemoryLineSource(std::string name, std::string text)
      : name_(std::move(name)), text_(std::move(text)) {}
  bool nextLine(std::string& line) override;
  const std::string& name() const override { return name_; }

 private:
  std::string name_;
  std::string text_;
  std::size_t position_ = 0;
};

// Lines from a C stream (a file, or stdin read as the user types).
class StreamLineSource : public LineSource {
 public:
  StreamLineSource(std::FILE* stream, std::string name, bool owned);
  ~StreamLineSource() override;
  StreamLineSource(const StreamLineSource&) = delete;
  StreamLineSource& operator=(const StreamLineSource&) = delete;
  bool nextLine(std::string& line) override;
  const std::string& name() const override { return name_; }

 private:
  std::FILE* stream_;
  std::string name_;
  bool owned_;
};

// The folder a program works in.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens a file for reading; a file that does not exist is created empty first, so
  // that its first read meets end of data. Throws RunError when it cannot be opened.
  virtual std::unique_ptr<LineSource> openInput(const std::string& name) = 0;
  // Opens a file for writing, created if missing, its earlier contents replaced.
  // Throws RunError when it cannot be opened.
  virtual std::unique_ptr<OutputChannel> openOutput(const std::string& name) = 0;
};

// The current folder on disk (names used as given).
class DiskFileSystem : public FileSystem {
 public:
  std::unique_ptr<LineSource> openInput(const std::string& name) override;
  std::unique_ptr<OutputChannel> openOutput(const std::string& name) override;
};

// A folder in memory. Files written through openOutput are visible in files() as
// soon as their bytes are put.
class MemoryFileSystem : public FileSystem {
 public:
  std::unique_ptr<LineSource> openInput(const std::string& name) override;
  std::unique_ptr<OutputChannel> openOutput(const std::string& name) override;
  std::map<std::string, std::string>& files() { return files_; }
  const std::string& file(const std::string& name) { return files_[name]; }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace common
