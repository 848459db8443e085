#pragma once
// Sigma logs of the German dialect as the devices write them: a header with
// the given values, then one entry a line in mixed case.

#include <QByteArray>
#include <QList>

namespace sigma_slf {

struct Entry {
  QByteArray attributes = "pause=\"0\" wp=\"0\"";
  QByteArray pause = "";  // Pause and Rest seconds of a pause entry
  QByteArray rest = "";
  QByteArray title = "";  // WPTitel content
  QByteArray revolutions = "0";
  QByteArray speed = "20.0";
  QByteArray pulse = "120";
  QByteArray altitude = "300";
  QByteArray temperature = "15";
};

inline QByteArray EntryText(const Entry& e) {
  return "<Eintrag " + e.attributes + "><Pause zeit=\"" + e.pause + "\"/><Rest zeit=\"" + e.rest + "\"/><WPTitel>" +
         e.title + "</WPTitel><WPNotiz></WPNotiz><RPLAbs>" + e.revolutions + "</RPLAbs><Speed>" + e.speed +
         "</Speed><Puls>" + e.pulse + "</Puls><Hoehe>" + e.altitude + "</Hoehe><Temp>" + e.temperature +
         "</Temp><Steigung>0</Steigung></Eintrag>\n";
}

// A null rate or wheel leaves its element out; the date with a two-digit
// year, as the devices write it.
inline QByteArray Header(const QByteArray& rate = "5", const QByteArray& wheel = "2100",
                         const QByteArray& start = "10:00:00", const QByteArray& name = "",
                         const QByteArray& maximum = "190", const QByteArray& date = "02.05.10") {
  QByteArray text = "<Log>\n<Information>\n<Name>" + name + "</Name><Notiz></Notiz>";
  if (!wheel.isNull()) text += "<RadGroesse>" + wheel + "</RadGroesse>";
  text += "\n<HFMax>" + maximum + "</HFMax>\n<StartZeit>" + start + "</StartZeit>\n<StartDatum>" + date + "</StartDatum>\n";
  if (!rate.isNull()) text += "<SamplingRate>" + rate + "</SamplingRate>\n";
  return text + "</Information><LogEintraege>\n";
}

inline QByteArray Log(const QByteArray& header, const QList<Entry>& entries) {
  QByteArray text = header;
  for (const Entry& e : entries) text += EntryText(e);
  return text + "</LogEintraege>\n</Log>\n";
}

}  // namespace sigma_slf
