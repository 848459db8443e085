#pragma once
// The folders a render context looks things up in outside a test: the
// program's folder (the executable's, with a trailing "/"; the place lists
// lie in GEO beside it) and the user's data folder (Options.BaseFolder,
// which a change of user or data folder moves). The default context of
// CurrentRenderContext() is given them every time it stands in, so that
// windows working outside a drawing (the calculators, the point editor)
// find what the main window's drawings find.

class RenderContext;

void FillProgramFolders(RenderContext& context);
