// A style plug-in that writes down the capabilities of the process that loads it: what a
// local user's own plug-in, named through QT_PLUGIN_PATH and QT_STYLE_OVERRIDE, would get.

#include <QFile>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStylePlugin>

class CapabilityRecorder : public QStylePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "CapabilityRecorder.json")

public:
    QStyle *create(const QString &key) override {
        if (key.compare(QLatin1String("recorder"), Qt::CaseInsensitive) != 0) return nullptr;
        QFile status(QStringLiteral("/proc/self/status"));
        QFile record(qEnvironmentVariable("CAPABILITY_RECORD"));
        if (status.open(QIODevice::ReadOnly) && record.open(QIODevice::WriteOnly)) {
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("Cap")) record.write(line + '\n');
        }
        return new QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
};

#include "CapabilityRecorder.moc"
