#pragma once
// The online services of the program: the version check window "TFormUp"
// for its opener row, the web elevation lookup that the point editor's
// altitude correction asks, the own mail window behind SendData with
// internal mail on, and the point editor's web altitude correction and
// point exports.

void RegisterOnlineWindows();
