/*
 * Holds the parts of StagedFile that do not depend on the system: picking temporary names, writing
 * every byte, checking the writes before the rename, and dropping the cleanup record once the file
 * has its name.
 */
#include "tools/staged_file.h"

#include <cerrno>
#include <cstring>
#include <random>

#include "tools/interrupt_cleanup.h"

namespace twpack {

std::string StagedFile::staging_name(unsigned salt) {
  // Seeded once per process; the salt is mixed in so that two processes drawing the same random
  // seed still differ.
  static std::mt19937 generator(std::random_device{}() ^ salt);
  // Lower case only: on Windows two names that differ in case are one file.
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // sizeof counts the terminating zero, so the 36 characters give indexes 0 to 35.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
  std::string name = ".twpack-";
  for (int i = 0; i < 6; ++i) name += kLetters[pick(generator)];
  return name;
}

bool StagedFile::write(const unsigned char *data, std::size_t length) {
  // After one failed write, every later write is refused, so the first error is the one reported.
  if (!fd_.valid() || write_errno_ != 0) return false;
  while (length > 0) {
    // write_some may write fewer bytes than asked; the loop goes on from where it stopped.
    const long written = write_some(data, length);
    if (written < 0) {
      write_errno_ = errno;
      return false;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string StagedFile::write_error() const { return write_errno_ != 0 ? std::strerror(write_errno_) : ""; }

bool StagedFile::finish_writing(std::string &error) {
  if (!active()) {
    error = "nothing to write";
    return false;
  }
  if (write_errno_ != 0) {
    error = "cannot write: " + write_error();
    discard();
    return false;
  }
  if (!fd_.close()) {
    error = std::string("cannot write: ") + std::strerror(errno);
    discard();
    return false;
  }
  return true;
}

// Called once the file has its final name or is gone; interrupt cleanup then no longer removes it,
// and nothing counts as staged.
void StagedFile::forget() {
  forget_staging_file(cleanup_ticket_);
  cleanup_ticket_ = -1;
  temp_name_.clear();
}

}  // namespace twpack
