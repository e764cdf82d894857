// The picture metadata reader: walks a JPEG file's marker segments up to the start of scan,
// takes the frame size from the frame header, parses APP1 "Exif" segments into an ExifInfo and
// hands APP13 segments to the IPTC reader. Each call has its own reader context, so pictures
// may be read on several threads at once. Problems are never reported: the read either finds
// metadata or finds nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "metadata/container_exif.h"
#include "metadata/metadata_records.h"

namespace tamo {

inline constexpr int kMetadataFound = 0;
inline constexpr int kMetadataNothingFound = 1;

// Reads the picture at `path`. HEIF, AVIF and WebP pictures (by extension) have their EXIF
// block read from their containers, and the size from there too. Returns kMetadataFound when the
// scan reached the start of scan data and the file holds an "Exif" APP1 segment or an APP13 segment
// with an IPTC resource; then copies both records out (each where its pointer is not null).
// Otherwise returns kMetadataNothingFound and leaves the outputs untouched.
int ReadPictureMetadata(const std::string& path, ExifInfo* exif, IptcInfo* iptc);

// As ReadPictureMetadata, over the bytes of a whole file held in memory.
int ReadPictureMetadataFromBytes(std::span<const uint8_t> file, ExifInfo* exif, IptcInfo* iptc);

// As ReadPictureMetadataFromBytes, for a HEIF, AVIF or WebP file held in memory.
int ReadContainerMetadataFromBytes(PictureContainer container, std::span<const uint8_t> file,
                                   ExifInfo* exif, IptcInfo* iptc);

enum class MetadataScanOutcome { Found, NothingFound, CannotOpen };

struct MetadataScanResult {
  MetadataScanOutcome outcome = MetadataScanOutcome::NothingFound;
  std::string error;  // why it cannot be opened: the system's text, or "a FIFO, not a ..."
};

// As ReadPictureMetadata, but tells a file that cannot be opened (or is a folder, a FIFO, a
// device: anything but a regular file, refused without blocking) apart from a file without
// metadata, for front ends that report it.
MetadataScanResult ScanPictureMetadata(const std::string& path, ExifInfo* exif, IptcInfo* iptc);

}  // namespace tamo
