/*
 * Builds in-memory archives and installer images for the tool's tests on top of the twtest writer.
 * make_archive turns each fixture Entry into a stored or packed entry. make_installer and
 * fake_stub wrap an archive in an MS-DOS image carrying the payload descriptor or the stub's mark.
 */
#include "archive_fixture.h"

#include "pack/installer_builder.h"
#include "pack/installer_layout.h"
#include "tests/support/arj_fixtures.h"

namespace fixture {

std::string make_archive(const std::vector<Entry> &entries) {
  std::vector<twtest::Entry> built;
  for (const Entry &entry : entries) {
    const twtest::Bytes data = twtest::to_bytes(entry.data);
    twtest::Entry e = entry.method == 0 ? twtest::stored_entry(entry.name, data)
                                        : twtest::make_entry(entry.name, 1, data, twtest::lzh_compress(data));
    // A time of 0 selects the fixture default, so that a stamp of 0 itself is never stored.
    e.header.modified_time = entry.time != 0 ? entry.time : kFixtureTime;
    // One flipped bit is enough for the header's CRC to disagree with the data.
    if (entry.wrong_crc) e.header.data_crc ^= 0x00010000u;
    built.push_back(e);
  }
  const twtest::Bytes bytes = twtest::archive(built);
  return std::string(bytes.begin(), bytes.end());
}

std::string make_installer(const std::string &archive, std::int8_t run_mode, std::size_t stub_size) {
  std::string image(stub_size, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  pack::PayloadDescriptor descriptor;
  descriptor.archive_offset = static_cast<std::uint32_t>(stub_size);
  descriptor.archive_size = static_cast<std::uint32_t>(archive.size());
  descriptor.run_mode = run_mode;
  unsigned char bytes[pack::kDescriptorSize];
  pack::encode_descriptor(descriptor, bytes);
  // The descriptor replaces bytes inside the stub image rather than being appended to it.
  image.replace(pack::kDescriptorOffset, pack::kDescriptorSize, reinterpret_cast<const char *>(bytes),
                pack::kDescriptorSize);
  return image + archive;
}

std::string fake_stub() {
  std::string stub(256, '\0');
  for (std::size_t i = 64; i < stub.size(); ++i) stub[i] = static_cast<char>(i);
  stub.replace(0, 2, "MZ");
  // Byte 60 is the low byte of e_lfanew, set to point at offset 0x80, where the PE signature
  // follows.
  stub[60] = static_cast<char>(0x80);
  stub.replace(0x80, 4, std::string("PE\0\0", 4));
  stub.replace(0x90, sizeof pack::kStubMark - 1, pack::kStubMark);
  return stub;
}

}  // namespace fixture
