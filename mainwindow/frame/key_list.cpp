/*
 * Supplies the key names and their German meanings that the help page prints. The table is plain
 * text built anew on each call: nothing here binds a key or reads the key map, so a changed
 * binding needs its row edited by hand. The rows come back in the order they are written here.
 */
#include "mainwindow/frame/key_list.h"

QList<KeyBinding> KeyMapEntries() {
  // The literals hold umlauts, so they are decoded as UTF-8; read as Latin-1, each umlaut would
  // come out as two wrong characters.
  auto k = [](const char* keys, const char* meaning) {
    return KeyBinding{QString::fromUtf8(keys), QString::fromUtf8(meaning)};
  };
  // Where a key acts differently by situation, the situation stands in brackets: after the key
  // when each has its own row ("Leertaste (Animation)" beside "Leertaste (halten)"), or in the
  // meaning when one row covers both ("Alt+Bild auf/ab").
  return {
      k("Strg+Umschalt+F", "Einstellungen: Farben/Schriften"),
      k("Strg+Umschalt+G", "Profilbild in Graustufen"),
      k("Strg+Umschalt+J", "Helligkeit des Profilbilds ändern"),
      k("Strg+Umschalt+O", "Sättigung des Hintergrundbilds ändern"),
      k("Strg+Umschalt+X", "Zuletzt geöffnete Datei erneut öffnen"),
      k("Bild auf (Animation)", "Animation schneller (+10)"),
      k("Bild ab (Animation)", "Animation langsamer (-10)"),
      k("Pfeil links/rechts (Animation)", "Animation langsamer/schneller (-1/+1)"),
      k("Pfeil oben (Animation)", "Animation mit Standardgeschwindigkeit"),
      k("Leertaste (Animation)", "Animation läuft weiter; jede andere Taste beendet sie"),
      k("Strg+F6 / Strg+Umschalt+F6", "Nächste / vorherige Diagrammseite"),
      k("Strg+Pfeil links/rechts", "Zurückblättern / Vorblättern"),
      k("Strg+Pfeil oben/unten", "Seitenende / Seitenanfang"),
      k("Alt+Bild auf/ab", "Höhenstreckung +5 / -5 (Überblendmodus: Vergleichsprofil verschieben)"),
      k("Alt+Pfeil oben/unten", "Höhenstreckung +1 / -1 (Überblendmodus: Vergleichsprofil verschieben)"),
      k("Alt+Pfeil links/rechts", "Überblendmodus: Vergleichsprofil verschieben"),
      k("Alt+Pos1", "Überblendmodus: Verschiebung zurücksetzen"),
      k("Esc, Ende", "Fadenkreuz ausblenden, Rohdatenfenster schließen"),
      k("Bild auf / Bild ab", "Fadenkreuz an den linken / rechten Rand"),
      k("Pos1", "Unzoom"),
      k("Pfeil links/rechts", "Fadenkreuz um ein Pixel verschieben"),
      k("Pfeil oben/unten", "Fadenkreuz um 50 Pixel verschieben"),
      k("K", "Kommentare ein/aus"),
      k("Ziffernblock *", "Seiten löschen (Jahresdiagramme: aktuelles Jahr)"),
      k("Ziffernblock + / -", "Seitenanzahl erhöhen / verringern (Jahresdiagramme: Jahr vor / zurück)"),
      k("F4", "Fahrbahnlegende"),
      k("Num", "Profilsektion"),
      k("^", "Horizontale Skalierung zurücksetzen"),
      k("< oder > (halten)", "Feine Schritte für Mausrad und Drehknöpfe"),
      k("Leertaste (halten)", "Grobe Schritte für Mausrad und Drehknöpfe"),
      k("%", "Prozentmarken ein/aus"),
      k("D", "Überblendmodus: weißer/silberner Hintergrund"),
      k("H", "HF-Zonen ein/aus"),
      k("L", "Kommentare Überblendprofil"),
      k("M", "Fadenkreuz in die Mitte"),
      k("Q", "Zeit-/Wegeachse umschalten"),
  };
}
