/*
 * Gathers the addresses of the seven window tables into one array.
 */
#include "layouts/window_layouts.h"

std::array<const WindowLayout*, 7> allWindowLayouts() {
    return {&mainWindowLayout(), &settingsLayout(), &reportingLayout(), &infoLayout(),
            &explainLayout(),    &networkLayout(),  &helpLayout()};
}
