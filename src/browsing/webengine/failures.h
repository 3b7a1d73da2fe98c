#pragma once
// Why the engine could not load a page, in the page core's terms.

#include "browsing/page/port.h"

#include <QWebEngineLoadingInfo>

#include <optional>

namespace browsing::webengine {

// Nothing for a load that was only cancelled, handed on (to a download) or stopped by the
// program, nor for a page the server sent with an error status (it shows that page).
std::optional<page::LoadFailure> failureOf(QWebEngineLoadingInfo::ErrorDomain domain, int code);

}  // namespace browsing::webengine
