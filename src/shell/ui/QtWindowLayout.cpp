/*
 * Turns a QMainWindow's docking layout and toolbar placement into byte vectors and back. The
 * layout is QMainWindow's own saveState stream, stamped with a version hashed from the dock names,
 * so a layout written for another set of panes is refused. Toolbar state is a separate QDataStream
 * record: a magic word, a format version, a count, then each toolbar's object name, area and shown
 * flag. Restoring reads the whole record before touching any toolbar.
 */
#include "shell/ui/QtWindowLayout.h"

#include <QByteArray>
#include <QDataStream>
#include <QDockWidget>
#include <QIODevice>
#include <QMainWindow>
#include <QToolBar>

namespace orvane {

namespace {

// IsCurrentLayout compares the first qint32 of a saved state against this.
constexpr qint32 kStateMarker = 0xff;
constexpr quint32 kToolbarMagic = 0x4F544253; // "OTBS"
constexpr quint32 kToolbarVersion = 1;

std::vector<std::uint8_t> ToBytes(const QByteArray& a) {
    return {a.begin(), a.end()};
}

QByteArray FromBytes(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

struct ToolbarEntry {
    QString name;
    qint32 area = 0;
    bool visible = true;
};

// Only the four edges count. An area read back as none or as a combination leaves the toolbar
// where it is.
bool IsDockArea(qint32 area) {
    return area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea || area == Qt::TopToolBarArea ||
           area == Qt::BottomToolBarArea;
}

} // namespace

// The names are sorted, so the version does not depend on the order findChildren returns docks in.
// Only direct child docks count. The hash is cut to 30 bits and bit 30 is set, so the result is
// always a positive int between 0x40000000 and 0x7FFFFFFF.
int QtWindowLayout::LayoutVersion(const QMainWindow& window) {
    QStringList names;
    for (const QDockWidget* pane : window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        names << pane->objectName();
    names.sort();
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : names.join('\n').toUtf8()) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    // Bit 30 set: never the fixed version 1 that layouts were saved with before.
    return static_cast<int>((hash & 0x3FFFFFFFu) | 0x40000000u);
}

std::vector<std::uint8_t> QtWindowLayout::SaveLayout(const QMainWindow& window) {
    return ToBytes(window.saveState(LayoutVersion(window)));
}

bool QtWindowLayout::RestoreLayout(QMainWindow& window, std::span<const std::uint8_t> bytes) {
    // An empty span is refused before Qt sees it. restoreState itself returns false when the
    // stored version is not LayoutVersion.
    return !bytes.empty() && window.restoreState(FromBytes(bytes), LayoutVersion(window));
}

bool QtWindowLayout::IsCurrentLayout(const QMainWindow& window, std::span<const std::uint8_t> bytes) {
    // QMainWindow's state opens with a marker and the version it was saved with.
    const QByteArray in = FromBytes(bytes);
    QDataStream stream(in);
    qint32 marker = 0, version = 0;
    // Bytes shorter than these two fields leave the stream in ReadPastEnd, so the status check
    // refuses them.
    stream >> marker >> version;
    return stream.status() == QDataStream::Ok && marker == kStateMarker && version == LayoutVersion(window);
}

std::vector<std::uint8_t> QtWindowLayout::SaveToolbarState(const QMainWindow& window) {
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    // The version is pinned here and in RestoreToolbarState, so QString and bool are written and
    // read in the same encoding.
    stream.setVersion(QDataStream::Qt_6_0);
    // Unlike LayoutVersion, this finds toolbars at any depth, and it writes them in findChildren
    // order.
    const auto toolbars = window.findChildren<QToolBar*>();
    stream << kToolbarMagic << kToolbarVersion << static_cast<qint32>(toolbars.size());
    for (const QToolBar* toolbar : toolbars)
        stream << toolbar->objectName() << static_cast<qint32>(window.toolBarArea(toolbar))
               << !toolbar->isHidden();
    return ToBytes(out);
}

bool QtWindowLayout::RestoreToolbarState(QMainWindow& window, std::span<const std::uint8_t> bytes) {
    const QByteArray in = FromBytes(bytes);
    QDataStream stream(in);
    stream.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0;
    qint32 count = 0;
    // A negative count is refused. A huge count stops the loop below as soon as the stream runs
    // dry.
    stream >> magic >> version >> count;
    if (stream.status() != QDataStream::Ok || magic != kToolbarMagic || version != kToolbarVersion ||
        count < 0)
        return false;
    std::vector<ToolbarEntry> entries;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        ToolbarEntry e;
        stream >> e.name >> e.area >> e.visible;
        entries.push_back(e);
    }
    // A short read in any entry abandons the restore before any toolbar is moved or hidden.
    if (stream.status() != QDataStream::Ok)
        return false;
    for (const ToolbarEntry& e : entries) {
        // Empty names are skipped, because findChild with an empty name matches any toolbar.
        QToolBar* toolbar = e.name.isEmpty() ? nullptr : window.findChild<QToolBar*>(e.name);
        if (toolbar == nullptr)
            continue;
        const auto area = static_cast<Qt::ToolBarArea>(e.area);
        // addToolBar is called only when the edge differs, so a toolbar already on its edge is
        // left where it sits.
        if (IsDockArea(e.area) && window.toolBarArea(toolbar) != area)
            window.addToolBar(area, toolbar);
        // Visibility is applied even when the stored area is not one of the four edges.
        toolbar->setVisible(e.visible);
    }
    return true;
}

} // namespace orvane
