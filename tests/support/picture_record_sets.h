#pragma once
// Record set archives of many pictures: as many tours as pictures, each
// picture a member of its own inflating to the same bytes (one deflate
// stream, support/zip_bombs.h) as a tour's map (and, with previews, the
// tour's preview too), a profile for each tour and a signature.

#include "model/record_set_totals.h"
#include "support/profile_files.h"
#include "support/stand_in_tours.h"
#include "support/user_pictures.h"
#include "support/zip_bombs.h"
#include "tourdb/exchange/signature.h"
#include "tourdb/store/tour_record.h"

#include <QList>
#include <QString>

// Writes the set as path; false when it could not be written. With
// previews, pictures / 2 tours carry a map and a preview each.
inline bool WritePictureRecordSet(const QString& path, const RepeatedDeflate& stream, int pictures,
                                  bool previews = false) {
  TTotType totals = InitialRecordSetTotals();
  QByteArray set = EncodeRecordSetHeader(totals) + QByteArray(120, '\0');
  QList<QByteArray> maps;
  QList<PlainMember> plain;
  for (int i = 0; i < (previews ? pictures / 2 : pictures); ++i) {
    const QString stem = QStringLiteral("T%1").arg(100 + i);
    set += EncodeTourRecord(StandInTour(stem, totals));
    maps << "M" + stem.toLatin1() + ".jpg";
    if (previews) maps << stem.toLatin1() + ".jpg";
    plain << PlainMember{stem.toLatin1() + ".kvq", Deflated(ProfileText(SmallProfileLines(stem)))};
  }
  set.replace(0, EncodeRecordSetHeader(totals).size(), EncodeRecordSetHeader(totals));
  plain.prepend(PlainMember{"Fremd.dat", set});
  plain << PlainMember{kSignatureFileName, "Anna\tanna@example.org\t01.03.2026\tAlpen\r\n"};
  return WriteRepeatedMembersArchive(path, stream, maps, plain);
}

// A small photo (8 x 6 points) behind a segment of zeroBytes zeros, as a
// camera's maker notes sit before its picture.
inline QByteArray SmallJpegBehindZeros(int zeroBytes) {
  using namespace user_pictures_detail;
  const QByteArray photo = Encoded(PhotoImage(8, 6, 5), "JPG", 90);
  const qsizetype at = AfterFirstSegment(photo);
  return photo.left(at) + Segment(0xEB, QByteArray(zeroBytes, '\0')) + photo.mid(at);
}
