#pragma once
// The main window's services for the record-set export and import of the
// tour database: mailing an exported archive and the current user's name.

class TFormTrailvex;

void BindRecordSetExchangeCommands(TFormTrailvex& form);
