#pragma once
// Bringing the finished chart picture onto the main window's picture, laid
// over the background with the key colour transparent where the colours ask
// for it.

class RenderContext;

// Chart over the background (when one was prepared) onto Profil; frees the
// background and clears show so that the chart is not copied twice.
void BlitOverBackground(RenderContext& Context, bool& Show);
