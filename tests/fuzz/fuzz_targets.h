#pragma once
// The fuzz targets: each feeds one input to one reader or codec and checks
// what must hold afterwards, aborting with a message on stderr when it does
// not. They return 0 like LLVMFuzzerTestOneInput, so the libFuzzer entry and
// the replay program call the same code.
//
// Input layout: for Hrm, Profile and ColumnText the first byte chooses
// settings (and, for ColumnText, the reader) and the rest is the file; the
// other targets take the whole input.

#include <cstddef>
#include <cstdint>

int FuzzHrm(const uint8_t* data, size_t size);
int FuzzProfile(const uint8_t* data, size_t size);
int FuzzColumnText(const uint8_t* data, size_t size);
int FuzzUsersFile(const uint8_t* data, size_t size);
int FuzzReadList(const uint8_t* data, size_t size);
int FuzzCodec(const uint8_t* data, size_t size);
int FuzzZip(const uint8_t* data, size_t size);
// The later readers, driven as the import dispatcher drives them; where one
// target covers several formats, byte 0 chooses (see the head of each
// targets/*_target.cpp).
int FuzzGpx(const uint8_t* data, size_t size);
int FuzzTrainingCenter(const uint8_t* data, size_t size);
int FuzzPcx5(const uint8_t* data, size_t size);
int FuzzKml(const uint8_t* data, size_t size);
int FuzzFugawi(const uint8_t* data, size_t size);
int FuzzSuunto(const uint8_t* data, size_t size);
int FuzzDeviceLog(const uint8_t* data, size_t size);
int FuzzHactronic(const uint8_t* data, size_t size);
int FuzzMemoryImage(const uint8_t* data, size_t size);
// Round trips of the GPS writers through their readers (see
// round_trip_support.h): the input is a file of the format behind byte 0.
int FuzzGpxRoundTrip(const uint8_t* data, size_t size);
int FuzzTcxRoundTrip(const uint8_t* data, size_t size);
int FuzzOvlRoundTrip(const uint8_t* data, size_t size);
int FuzzKmlRoundTrip(const uint8_t* data, size_t size);
// The tour database's files: the record set (header and tour records) and
// the year balance.
int FuzzRecordSet(const uint8_t* data, size_t size);
int FuzzYearBalance(const uint8_t* data, size_t size);
// The EXIF reader of the pictures: the whole input as the JPEG file.
int FuzzExif(const uint8_t* data, size_t size);
// The paths the program takes: the XML imports on the file's tag lines as a
// stream (stream_support.h), the record set's recount and repair, and the
// archive checks, limits and member readers of the unpacking.
int FuzzGpxStream(const uint8_t* data, size_t size);
int FuzzTrainingCenterStream(const uint8_t* data, size_t size);
int FuzzKmlStream(const uint8_t* data, size_t size);
int FuzzRecordSetRecount(const uint8_t* data, size_t size);
int FuzzZipUnpack(const uint8_t* data, size_t size);
// The picture scan and the archives' verdict on a picture member, fed in the
// zip layer's reads: bytes 0..1 the use and the reads, then the member.
int FuzzPictureScan(const uint8_t* data, size_t size);
// The XML tag lines streamed in pieces against the whole text's split.
int FuzzTagLineStream(const uint8_t* data, size_t size);
// Long tag lines condensed and read again whole against the whole text's
// lines: byte 0 the rule and the source, the rest the document.
int FuzzCondensedLines(const uint8_t* data, size_t size);
