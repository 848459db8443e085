#pragma once
// Event filters installed on the application see the events of every object
// in the process, also of objects that libraries built without C++ type
// information made (the web engine's own items). The sanitizer build's type
// check cannot tell such an object from a broken one and reports any member
// call on it, though reading QObject's own data is sound. The filters ask
// what a receiver is through here: this is the one place that leaves that
// check out, and only for QObject's own question.

class QObject;
class QWidget;

// The receiver as a widget, or null when it is no widget (or null).
QWidget* WidgetReceiving(QObject* receiver);
