// The cost history module: the window with its charts and Qt Charts, loaded
// by the program when the cost history is first opened.

#include "journal/ui/history/history_module.h"
#include "journal/ui/history/history_window.h"

#include <QObject>

namespace {

class HistoryPlugin : public QObject, public HistoryModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TARVIO_HISTORY_MODULE_IID)
    Q_INTERFACES(HistoryModule)
public:
    std::unique_ptr<CostHistoryWindow> makeWindow(HistoryServices services) override {
        return std::make_unique<HistoryWindow>(std::move(services));
    }
};

} // namespace

#include "history_plugin.moc"
