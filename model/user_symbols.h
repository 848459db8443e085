#pragma once
// User point symbols: the list `imgBen` of up to 1000 pictures of 16 × 16
// pixels with transparent parts. A point's symbol number 43 and above shows
// entry number − 43. The list is kept in the symbol file "Trailvex.sym" in the
// base folder; it can also be taken from the pictures of the folder "Symbole"
// or restored from a symbol archive (Img1.bmp, Img2.bmp, ...).

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Pictures of 16 × 16 pixels, each opaque or transparent per pixel.
class SymbolImageList {
 public:
  static constexpr int kSymbolSize = 16;
  static constexpr int kMaxSymbols = 1000;

  int Count() const { return static_cast<int>(symbols_.size()); }
  bool IsFull() const { return Count() >= kMaxSymbols; }
  void Clear() { symbols_.clear(); }

  // Adds Picture made 16 × 16 (see FitSymbolPicture) whose pixels of the
  // colour TransparentColor become transparent. The new index; -1 when full
  // or Picture is null.
  int AddMasked(const QImage& Picture, QRgb TransparentColor);
  // Adds Picture made 16 × 16; pixels where Mask is light are transparent (a
  // null mask or one smaller than the picture leaves the rest opaque).
  int AddWithMask(const QImage& Picture, const QImage& Mask);
  // Adds a 16 × 16 symbol by its alpha channel (below half: transparent).
  int Add(const QImage& Symbol);

  // The symbol as Format_ARGB32; transparent pixels are 0. Null when Index is
  // out of range.
  QImage Symbol(int Index) const;
  void Delete(int Index);

  bool operator==(const SymbolImageList& other) const { return symbols_ == other.symbols_; }

 private:
  QList<QImage> symbols_;
};

// The main window's user symbols.
extern SymbolImageList imgBen;

// The most pictures an archive or folder import takes.
inline constexpr int kMaxImportedSymbols = 200;

// Picture cut to 16 × 16 from its top-left corner; a smaller picture is
// widened with the colour of its top-left pixel. Format_RGB32.
QImage FitSymbolPicture(const QImage& Picture);

// True when Index is below the number of user symbols.
bool IsSymbolIndexValid(int Index);

// Loads a ".jpg", ".png" or ".bmp" file (other extensions give false and a
// null Bitmap). A picture wider than Width + 1 and higher than Height + 1 is
// first shrunk (ShrinkToFit) and resampled with Lanczos3; the result is always
// 16 × 16 (FitSymbolPicture). False when the file cannot be read.
bool LoadSymbolBitmap(QImage& Bitmap, const QString& FileName, int Width, int Height);

// Empties imgBen and fills it. Mode 1: from the symbol archive ArchiveName
// (Img1.bmp ... Img200.bmp, up to the first missing number); true when
// Img1.bmp was there. Any other mode: from "Trailvex.sym" of the base folder
// or else of the program's folder, else from up to 200 pictures of the base
// folder's "Symbole"; false.
bool LoadSymbolImages(int Mode, const QString& ArchiveName);

// ---- The symbol file ----------------------------------------------------------
// "Trailvex.sym" is the component resource of one image list (little-endian):
// $FF, type 10, the name "TIMAGELIST" and a zero, memory flags $1030, the size
// of the stream after it, then the stream: "TPF0", class "TImageList",
// component "imgBen", the properties Left (int8 38), Top (int16 260) and, with
// at least one symbol, Bitmap (binary: size of the image BMP, symbol count,
// the image BMP, the monochrome mask BMP; both grids of 16 × 16 cells in
// symbol order), a zero ending the properties and a zero ending the (empty)
// list of owned components.

QByteArray SymbolFileBytes(const SymbolImageList& List);
// False for data that is no symbol file; List then holds what was read.
bool ParseSymbolFile(const QByteArray& Data, SymbolImageList& List);

bool WriteSymbolFile(const QString& FileName, const SymbolImageList& List);
// Clears List first.
bool ReadSymbolFile(const QString& FileName, SymbolImageList& List);
