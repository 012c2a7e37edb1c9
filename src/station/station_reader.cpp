// Barcode reader 1's serial port: opened with the workstation's scales, watched, and closed on purpose.

#include "devices/scale_health.h"
#include "port_warnings.h"
#include "station_form.h"

#include <QSerialPort>

namespace station {

void TF_ImpressaoEtiquetas::AbrePortaLeitorEstacao() {
    if (parametroPeriferico.TipoLeitor != QLatin1String("S"))
        return;
    readerHealth->stop();
    AbrePortaLeitor(ComPortLeitor, DataPacketLeitor, parametroPeriferico);
    // Told once above when it failed; from here on it is retried quietly.
    readerHealth->watch(ComPortLeitor, [this] {
        return devices::openReaderPort(ComPortLeitor, DataPacketLeitor, parametroPeriferico).outcome ==
               devices::PortOpenResult::opened;
    });
}

void TF_ImpressaoEtiquetas::closeReaderPort() {
    if (parametroPeriferico.TipoLeitor != QLatin1String("S"))
        return;
    readerHealth->stop();
    devices::FechaPorta(ComPortLeitor);
}

} // namespace station
