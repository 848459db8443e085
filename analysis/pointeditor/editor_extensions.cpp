/*
 * Keeps a non-owning pointer to the installed commands, which must outlive its use; null selects
 * the do-nothing object.
 */
#include "analysis/pointeditor/editor_extensions.h"

namespace {

PointEditorExtensions g_nothing;
PointEditorExtensions* g_extensions = nullptr;

}  // namespace

PointEditorExtensions& EditorExtensions() { return g_extensions ? *g_extensions : g_nothing; }
void SetEditorExtensions(PointEditorExtensions* extensions) { g_extensions = extensions; }
