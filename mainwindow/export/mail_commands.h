#pragma once
// The mail command of the menu "&Versenden...": the loaded profile file as
// an attachment.

class TFormTrailvex;

// Binds "&KVQ-Datei"; called once when the window is built.
void BindMailCommands(TFormTrailvex& form);

// "&KVQ-Datei": mails the profile file in hand.
void KVQDatei1Click();
