#pragma once
// Record sets of older program versions lack the magic "KVQ1". The maker's
// conversion library ("Velkor.dll", export "newformat") is asked to convert
// them; afterwards the header is read again into the file layer's buffer.

#include <QString>

// Nothing when the header buffer already holds "KVQ1". Otherwise calls the
// library with (name, Options.ProfileFileName, Options.DatasFolder) and reads
// the header of the file again. True when the buffer then holds "KVQ1".
bool ConvertOldRecordSet(const QString& name);
