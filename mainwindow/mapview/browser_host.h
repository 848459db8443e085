#pragma once
// How the map view's embedded browser behaves towards its host window: the
// browser's own context menu, no frame of its own, no drops (a file dropped
// on the map must not navigate it away), no object exposed to the page's
// script (no web channel), keys go to the page, JavaScript on, and a user
// agent that names the program (the tile servers ask for one).

class QWebEngineView;
class QByteArray;

// The user agent the map page's requests carry.
QByteArray MapBrowserUserAgent();

// Installs the browser's German texts (its context menu) once; false when
// the toolkit's translation is missing.
bool InstallBrowserTranslation();

// Applies the policy to View (its page and profile included).
void ApplyBrowserHostPolicy(QWebEngineView& view);
