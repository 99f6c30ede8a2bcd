#include "common/channels.h"

#include <cerrno>
#include <cstring>

#include "common/run_error.h"

namespace common {

namespace {

std::string describeErrno() {
  return errno != 0 ? std::string(": ") + std::strerror(errno) : "";
}

// An output channel that writes into a string owned by a MemoryFileSystem.
class MemoryFileChannel : public OutputChannel {
 public:
  MemoryFileChannel(std::string name, std::string& target)
      : name_(std::move(name)), target_(target) {}
  void put(std::string_view bytes) override { target_.append(bytes); }
  const std::string& name() const override { return name_; }

 private:
  std::string name_;
  std::string& target_;
};

}  // namespace

StreamChannel::StreamChannel(std::FILE* stream, std::string name, bool owned, bool flushEachPut)
    : stream_(stream), name_(std::move(name)), owned_(owned), flushEachPut_(flushEachPut) {}

StreamChannel::~StreamChannel() {
  if (owned_ && stream_ != nullptr) std::fclose(stream_);
}

void StreamChannel::put(std::string_view bytes) {
  if (stream_ == nullptr) throw RunError("cannot write to " + name_ + ": the file is closed");
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
    throw RunError("cannot write to " + name_ + describeErrno());
  }
  if (flushEachPut_) flush();
}

void StreamChannel::flush() {
  if (stream_ == nullptr) return;
  errno = 0;
  if (std::fflush(stream_) != 0) throw RunError("cannot write to " + name_ + describeErrno());
}

void StreamChannel::close() {
  if (stream_ == nullptr) return;
  std::FILE* s = stream_;
  stream_ = nullptr;
  errno = 0;
  bool ok = std::fflush(s) == 0;
  if (owned_) ok = (std::fclose(s) == 0) && ok;
  if (!ok) throw RunError("cannot write to " + name_ + describeErrno());
}

bool MemoryLineSource::nextLine(std::string& line) {
  if (position_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', position_);
  std::size_t next = end;
  if (end == std::string::npos) {
    end = text_.size();
    next = end;
  } else {
    next = end + 1;
  }
  // A CR before the line end is not part of the line (also a lone CR ending the data).
  std::size_t stop = end;
  if (stop > position_ && text_[stop - 1] == '\r') --stop;
  line.assign(text_, position_, stop - position_);
  position_ = next;
  return true;
}

StreamLineSource::StreamLineSource(std::FILE* stream, std::string name, bool owned)
    : stream_(stream), name_(std::move(name)), owned_(owned) {}

StreamLineSource::~StreamLineSource() {
  if (owned_ && stream_ != nullptr) std::fclose(stream_);
}

bool StreamLineSource::nextLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    int c = std::fgetc(stream_);
    if (c == EOF) {
      if (std::ferror(stream_)) throw RunError("cannot read " + name_ + describeErrno());
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return any;
    }
    any = true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

std::unique_ptr<LineSource> DiskFileSystem::openInput(const std::string& name) {
  errno = 0;
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr && errno == ENOENT) {
    // A missing input file is created empty, so that its first read meets end of data.
    std::FILE* created = std::fopen(name.c_str(), "ab");
    if (created != nullptr) std::fclose(created);
    errno = 0;
    f = std::fopen(name.c_str(), "rb");
  }
  if (f == nullptr) throw RunError("cannot open " + name + describeErrno());
  return std::make_unique<StreamLineSource>(f, name, true);
}

std::unique_ptr<OutputChannel> DiskFileSystem::openOutput(const std::string& name) {
  errno = 0;
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) throw RunError("cannot open " + name + " for writing" + describeErrno());
  return std::make_unique<StreamChannel>(f, name, true, false);
}

std::unique_ptr<LineSource> MemoryFileSystem::openInput(const std::string& name) {
  return std::make_unique<MemoryLineSource>(name, files_[name]);
}

std::unique_ptr<OutputChannel> MemoryFileSystem::openOutput(const std::string& name) {
  std::string& target = files_[name];
  target.clear();
  return std::make_unique<MemoryFileChannel>(name, target);
}

}  // namespace common
