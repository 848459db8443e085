/*
 * Wraps the memory-image decoder of a class in a handle and recovers it through a checked cast.
 */
#include "mainwindow/rawdata/ciclo_raw_decoder.h"

std::unique_ptr<CicloRawDecoder> CreateCicloRawDecoder(int decoderClass) {
  return std::make_unique<CicloDecoderHandle>(CreateCicloDecoderForClass(decoderClass));
}

TCicloDirekt* CicloDecoderOf(CicloRawDecoder& decoder) {
  auto* handle = dynamic_cast<CicloDecoderHandle*>(&decoder);
  return handle ? &handle->Decoder() : nullptr;
}
