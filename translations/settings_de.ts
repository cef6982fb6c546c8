<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>ControlBase</name>
    <message>
        <source>The I/O port claims could not be read (%1)</source>
        <translation>Die Belegung der I/O-Ports konnte nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>The kernel shows the I/O port claims only to the administrator</source>
        <translation>Der Kernel zeigt die Belegung der I/O-Ports nur dem Administrator</translation>
    </message>
    <message>
        <source>%1, so it is not known whether another device uses ports %2 and %3.</source>
        <translation>%1, daher ist nicht bekannt, ob ein anderes Gerät die Ports %2 und %3 nutzt.</translation>
    </message>
    <message>
        <source>Ports %1 and %2 lie in the range %3 that /proc/ioports gives to %4: serial ports of this card from an earlier setup, if the card is the only serial device there.</source>
        <translation>Die Ports %1 und %2 liegen im Bereich %3, den /proc/ioports %4 gibt: serielle Ports dieser Karte aus einer früheren Einrichtung, wenn die Karte dort das einzige serielle Gerät ist.</translation>
    </message>
</context>
<context>
    <name>Graphics</name>
    <message>
        <source>bitmap is damaged or not a bitmap</source>
        <translation>Bitmap ist beschädigt oder keine Bitmap</translation>
    </message>
    <message>
        <source>icon is damaged: %1</source>
        <translation>Symbol ist beschädigt: %1</translation>
    </message>
    <message>
        <source>JPEG image is empty</source>
        <translation>JPEG-Bild ist leer</translation>
    </message>
    <message>
        <source>JPEG image is damaged: %1</source>
        <translation>JPEG-Bild ist beschädigt: %1</translation>
    </message>
    <message>
        <source>%1: unknown picture format</source>
        <translation>%1: unbekanntes Bildformat</translation>
    </message>
</context>
<context>
    <name>HelpText</name>
    <message>
        <source>%1 %2 Series Settings Program</source>
        <translation>Einstellungsprogramm für die %1 %2-Serie</translation>
    </message>
    <message>
        <source>%1 %2 Settings Program</source>
        <translation>Einstellungsprogramm für %1 %2</translation>
    </message>
    <message>
        <source>This program will help you configure the option jumpers and settings associated with this product. You should have the product in-hand when first using this program.</source>
        <translation>Dieses Programm hilft Ihnen, die Options-Jumper und Einstellungen dieses Produkts zu konfigurieren. Halten Sie das Produkt bereit, wenn Sie dieses Programm zum ersten Mal verwenden.</translation>
    </message>
    <message>
        <source>{\cf1\fs24\b Yellow circles} provide information on configuring jumpers and switches.</source>
        <translation>{\cf1\fs24\b Gelbe Kreise} informieren darüber, wie Jumper und Schalter konfiguriert werden.</translation>
    </message>
    <message>
        <source>{\cf2\fs24\b Blue circles} are informational only. They provide information on standard and optional features of the product family.</source>
        <translation>{\cf2\fs24\b Blaue Kreise} dienen nur der Information. Sie informieren über Standard- und Zusatzfunktionen der Produktfamilie.</translation>
    </message>
    <message>
        <source>{\cf3\fs24\b Red circles} handle calibration and types of configuration that require actually controlling the hardware device. Run this settings program again once the card is installed. Repeat the {\cf1 setup circles} (using the same settings) to configure this program, then perform the {\cf3 calibration circles}.</source>
        <translation>{\cf3\fs24\b Rote Kreise} betreffen die Kalibrierung und Konfigurationen, bei denen das Hardwaregerät tatsächlich angesteuert werden muss. Starten Sie dieses Einstellungsprogramm erneut, sobald die Karte eingebaut ist. Wiederholen Sie die {\cf1 Einrichtungskreise} (mit denselben Einstellungen), um dieses Programm zu konfigurieren, und führen Sie danach die {\cf3 Kalibrierungskreise} aus.</translation>
    </message>
    <message>
        <source>Mouse over the highlight circles to see configuration or information popups for {\cf1 setup}, {\cf2 features}, and {\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. You can have all or as many of these popups onscreen at the same time as you desire.</source>
        <translation>Bewegen Sie die Maus über die Markierungskreise, um Popups mit Konfigurationen oder Informationen zur {\cf1 Einrichtung}, zu {\cf2 Funktionen} und zur {\cf3 Kalibrierung} zu sehen. Klicken Sie auf einen Markierungskreis, damit sein Popup auf dem Bildschirm bleibt. Sie können beliebig viele dieser Popups gleichzeitig geöffnet haben.</translation>
    </message>
    <message>
        <source>{\fs32\b Note:} Make sure to set the jumpers for each option group \emdash  the configuration options for each port are handled identically; this program only shows the setup once, but you need to perform this setup for each group of options on your device.</source>
        <translation>{\fs32\b Hinweis:} Setzen Sie unbedingt die Jumper für jede Optionsgruppe \emdash  die Konfigurationsoptionen sind für jeden Port gleich; dieses Programm zeigt die Einrichtung nur einmal, Sie müssen sie aber für jede Optionsgruppe Ihres Geräts vornehmen.</translation>
    </message>
    <message>
        <source>To see a list of %1 cards installed, click &quot;Display %1 Cards Installed&quot; under the File menu.</source>
        <translation>Um eine Liste der installierten %1-Karten zu sehen, klicken Sie im Menü „Datei“ auf „Installierte %1-Karten anzeigen“.</translation>
    </message>
</context>
<context>
    <name>KernelCheck</name>
    <message>
        <source>%1 has baud_base %2, but the card&apos;s clock %3 needs %4, so speeds set on it come out wrong: %5, and give the same in /etc/serial.conf (%6).</source>
        <translation>%1 hat baud_base %2, der Takt %3 der Karte braucht aber %4, daher stimmen die daran eingestellten Geschwindigkeiten nicht: %5, und dasselbe in /etc/serial.conf eintragen (%6).</translation>
    </message>
    <message>
        <source>%1 is the address of the PC&apos;s own COM%2 (%3), not a port the card can be given</source>
        <translation>%1 ist die Adresse der PC-eigenen COM%2 (%3), kein Port, den die Karte bekommen kann</translation>
    </message>
    <message>
        <source>%1 is the address of the PC&apos;s own COM%2, not a port the card can be given</source>
        <translation>%1 ist die Adresse der PC-eigenen COM%2, kein Port, den die Karte bekommen kann</translation>
    </message>
    <message>
        <source>Give port %1 another base: with the DF jumper fitted, write the card again with it, then hand the new bases to Linux (settings-card serial).</source>
        <translation>Geben Sie Port %1 eine andere Basis: bei gestecktem DF-Jumper die Karte damit neu schreiben, dann die neuen Basen an Linux übergeben (settings-card serial).</translation>
    </message>
    <message>
        <source>%1 at %2 is the system console&apos;s device, not a port of the card</source>
        <translation>%1 an %2 ist das Gerät der Systemkonsole, kein Port der Karte</translation>
    </message>
    <message>
        <source>Give port %1 another base, or move the console off %2.</source>
        <translation>Geben Sie Port %1 eine andere Basis, oder legen Sie die Konsole auf ein anderes Gerät als %2.</translation>
    </message>
    <message>
        <source>no UART answers at %1: the kernel has %2 there, but found no chip (type unknown)</source>
        <translation>an %1 antwortet kein UART: der Kernel hat dort %2, fand aber keinen Baustein (Typ unbekannt)</translation>
    </message>
    <message>
        <source>Make sure the card is in the stack with its DF jumper out and that its registers hold this base (fit the DF jumper and read them), then run %1 (or restart).</source>
        <translation>Stellen Sie sicher, dass die Karte ohne DF-Jumper im Stapel steckt und ihre Register diese Basis enthalten (DF-Jumper stecken und sie lesen), dann %1 ausführen (oder neu starten).</translation>
    </message>
    <message>
        <source>the kernel has it with a different IRQ: %1 at %2 has irq %3, not %4</source>
        <translation>der Kernel hat ihn mit einem anderen IRQ: %1 an %2 hat irq %3, nicht %4</translation>
    </message>
    <message>
        <source>Give %1 irq %2 in /etc/serial.conf (%3) and now with %4; if the card&apos;s IRQ is the one the kernel has, write the card again.</source>
        <translation>Geben Sie %1 irq %2 in /etc/serial.conf (%3) und sofort mit %4; hat die Karte den IRQ, den der Kernel hat, schreiben Sie die Karte neu.</translation>
    </message>
    <message>
        <source>not known to work: /etc/serial.conf tells the kernel that %1 is a %2 instead of letting it probe the chip, so the kernel reports one whether or not a UART answers at %3</source>
        <translation>Funktion nicht bekannt: /etc/serial.conf teilt dem Kernel mit, dass %1 ein %2 ist, statt ihn den Baustein erkennen zu lassen, daher meldet der Kernel einen, ob an %3 ein UART antwortet oder nicht</translation>
    </message>
    <message>
        <source>Rewrite the card&apos;s lines without the forced type (%1), then run %2 (or restart); %3 tests the port.</source>
        <translation>Schreiben Sie die Zeilen der Karte ohne festgelegten Typ neu (%1), dann %2 ausführen (oder neu starten); %3 testet den Port.</translation>
    </message>
    <message>
        <source>the kernel has %1 at %2, but /proc/ioports also gives %3 to %4, so two devices would answer at the same addresses</source>
        <translation>der Kernel hat %1 an %2, aber /proc/ioports gibt %3 auch %4, daher würden zwei Geräte an denselben Adressen antworten</translation>
    </message>
    <message>
        <source>Give port %1 a base no other device uses: with the DF jumper fitted, write the card again with it, then hand the new bases to Linux (settings-card serial); or move %2 elsewhere.</source>
        <translation>Geben Sie Port %1 eine Basis, die kein anderes Gerät nutzt: bei gestecktem DF-Jumper die Karte damit neu schreiben, dann die neuen Basen an Linux übergeben (settings-card serial); oder %2 verlegen.</translation>
    </message>
    <message>
        <source>ready as %1 (%2 at %3 irq %4)</source>
        <translation>bereit als %1 (%2 an %3 irq %4)</translation>
    </message>
    <message>
        <source>the kernel has it at a different address: /etc/serial.conf gives %1 to %2, but the kernel has %2 at %3</source>
        <translation>der Kernel hat ihn an einer anderen Adresse: /etc/serial.conf gibt %1 an %2, aber der Kernel hat %2 an %3</translation>
    </message>
    <message>
        <source>Make sure no later line of /etc/serial.conf names %1, then run %2 (or restart).</source>
        <translation>Stellen Sie sicher, dass keine spätere Zeile von /etc/serial.conf %1 nennt, dann %2 ausführen (oder neu starten).</translation>
    </message>
    <message>
        <source>not known to the kernel yet: no /dev/ttyS device is at %1</source>
        <translation>dem Kernel noch nicht bekannt: an %1 ist kein /dev/ttyS-Gerät</translation>
    </message>
    <message>
        <source>/etc/serial.conf has no line for %1: put the card&apos;s lines there (%2), then restart.</source>
        <translation>/etc/serial.conf hat keine Zeile für %1: tragen Sie die Zeilen der Karte dort ein (%2), dann neu starten.</translation>
    </message>
    <message>
        <source>The kernel makes only %1 serial ports, too few for the card&apos;s devices up to %2: add %3 to the kernel command line (in /etc/default/grub, inside the quotes of GRUB_CMDLINE_LINUX), run %4, then restart.</source>
        <translation>Der Kernel richtet nur %1 serielle Ports ein, zu wenige für die Geräte der Karte bis %2: fügen Sie %3 der Kernel-Befehlszeile hinzu (in /etc/default/grub, innerhalb der Anführungszeichen von GRUB_CMDLINE_LINUX), führen Sie %4 aus, dann neu starten.</translation>
    </message>
    <message>
        <source>/etc/serial.conf gives %1 to %2, but setserial, which reads it at start-up, is not installed: %3, then restart, or run %4 now.</source>
        <translation>/etc/serial.conf gibt %1 an %2, aber setserial, das die Datei beim Start liest, ist nicht installiert: %3, dann neu starten, oder jetzt %4 ausführen.</translation>
    </message>
    <message>
        <source>/etc/serial.conf gives %1 to %2, but it was not set up at start-up: run %3 and see what it says.</source>
        <translation>/etc/serial.conf gibt %1 an %2, das Gerät wurde beim Start aber nicht eingerichtet: führen Sie %3 aus und lesen Sie die Meldung.</translation>
    </message>
    <message>
        <source>port %1</source>
        <translation>Port %1</translation>
    </message>
    <message>
        <source>ports %1 and %2</source>
        <translation>Ports %1 und %2</translation>
    </message>
</context>
<context>
    <name>KernelSerial</name>
    <message>
        <source>type %1</source>
        <translation>Typ %1</translation>
    </message>
    <message>
        <source>%1, the system console</source>
        <translation>%1, die Systemkonsole</translation>
    </message>
    <message>
        <source>%1, the PC&apos;s COM%2</source>
        <translation>%1, die COM%2 des PCs</translation>
    </message>
    <message>
        <source>%1, a %2 UART</source>
        <translation>%1, ein UART %2</translation>
    </message>
    <message>
        <source>the interrupt table could not be read (%1)</source>
        <translation>die Interrupt-Tabelle konnte nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>%1 lists no interrupt lines</source>
        <translation>%1 führt keine Interrupt-Leitungen auf</translation>
    </message>
    <message>
        <source>the kernel&apos;s serial ports could not be listed (%1: %2)</source>
        <translation>die seriellen Ports des Kernels konnten nicht aufgelistet werden (%1: %2)</translation>
    </message>
    <message>
        <source>%1 holds %2</source>
        <translation>%1 enthält %2</translation>
    </message>
    <message>
        <source>the address of /dev/%1 could not be read (%2)</source>
        <translation>die Adresse von /dev/%1 konnte nicht gelesen werden (%2)</translation>
    </message>
    <message>
        <source>the kernel lists no serial ports in %1</source>
        <translation>der Kernel führt in %1 keine seriellen Ports auf</translation>
    </message>
    <message>
        <source>how many serial ports the kernel allows could not be read (%1)</source>
        <translation>wie viele serielle Ports der Kernel zulässt, konnte nicht gelesen werden (%1)</translation>
    </message>
</context>
<context>
    <name>LinuxPlan</name>
    <message>
        <source>IRQ %1</source>
        <translation>IRQ %1</translation>
    </message>
    <message>
        <source>IRQ %1 (%2 to Linux)</source>
        <translation>IRQ %1 (%2 für Linux)</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>Put the lines for %1 into /etc/serial.conf.</source>
        <translation>Tragen Sie die Zeilen für %1 in /etc/serial.conf ein.</translation>
    </message>
    <message>
        <source>Remove the card&apos;s DF jumper.</source>
        <translation>Ziehen Sie den DF-Jumper der Karte.</translation>
    </message>
    <message>
        <source>Restart the machine.</source>
        <translation>Starten Sie den Rechner neu.</translation>
    </message>
    <message>
        <source>The lines assume the card&apos;s baud clock is %1 (baud_base %2)</source>
        <translation>Die Zeilen setzen als Baudtakt der Karte %1 voraus (baud_base %2)</translation>
    </message>
    <message>
        <source>How many serial ports the kernel makes is not known, and the card&apos;s ports need %1: add %2 to the kernel command line (in /etc/default/grub, inside the quotes of GRUB_CMDLINE_LINUX), then run sudo update-grub.</source>
        <translation>Wie viele serielle Ports der Kernel einrichtet, ist nicht bekannt, und die Ports der Karte brauchen %1: fügen Sie %2 der Kernel-Befehlszeile hinzu (in /etc/default/grub, innerhalb der Anführungszeichen von GRUB_CMDLINE_LINUX), dann sudo update-grub ausführen.</translation>
    </message>
    <message>
        <source>The kernel makes only %1 serial port now, and the card&apos;s ports need %2: add %3 to the kernel command line (in /etc/default/grub, inside the quotes of GRUB_CMDLINE_LINUX), then run sudo update-grub.</source>
        <translation>Der Kernel richtet derzeit nur %1 seriellen Port ein, und die Ports der Karte brauchen %2: fügen Sie %3 der Kernel-Befehlszeile hinzu (in /etc/default/grub, innerhalb der Anführungszeichen von GRUB_CMDLINE_LINUX), dann sudo update-grub ausführen.</translation>
    </message>
    <message>
        <source>The kernel makes only %1 serial ports now, and the card&apos;s ports need %2: add %3 to the kernel command line (in /etc/default/grub, inside the quotes of GRUB_CMDLINE_LINUX), then run sudo update-grub.</source>
        <translation>Der Kernel richtet derzeit nur %1 serielle Ports ein, und die Ports der Karte brauchen %2: fügen Sie %3 der Kernel-Befehlszeile hinzu (in /etc/default/grub, innerhalb der Anführungszeichen von GRUB_CMDLINE_LINUX), dann sudo update-grub ausführen.</translation>
    </message>
    <message>
        <source>Port %1 at %2 overlaps the PC&apos;s own COM%3 at %4 (%5): the kernel looks for that port there at start-up and keeps its device; give the card&apos;s port another base.</source>
        <translation>Port %1 an %2 überschneidet sich mit der PC-eigenen COM%3 an %4 (%5): der Kernel sucht diesen Port beim Start dort und behält sein Gerät; geben Sie dem Port der Karte eine andere Basis.</translation>
    </message>
    <message>
        <source>Port %1 at %2 overlaps the PC&apos;s own COM%3 at %4: the kernel looks for that port there at start-up and keeps its device; give the card&apos;s port another base.</source>
        <translation>Port %1 an %2 überschneidet sich mit der PC-eigenen COM%3 an %4: der Kernel sucht diesen Port beim Start dort und behält sein Gerät; geben Sie dem Port der Karte eine andere Basis.</translation>
    </message>
    <message>
        <source>Port %1 at %2 overlaps the range %3 that the kernel gives to %4, a serial port at an address the card is not using now.</source>
        <translation>Port %1 an %2 überschneidet sich mit dem Bereich %3, den der Kernel %4 gibt, einem seriellen Port an einer Adresse, die die Karte derzeit nicht nutzt.</translation>
    </message>
    <message>
        <source>Port %1 at %2 overlaps the range %3 that the kernel gives to %4.</source>
        <translation>Port %1 an %2 überschneidet sich mit dem Bereich %3, den der Kernel %4 gibt.</translation>
    </message>
    <message>
        <source>Could not check for conflicts with other devices&apos; IRQs: %1.</source>
        <translation>Konflikte mit den IRQs anderer Geräte konnten nicht geprüft werden: %1.</translation>
    </message>
    <message>
        <source>%1 of %2 is in use by %3 (/proc/interrupts; the kernel&apos;s serial ports: %4); ISA cards do not share interrupts.</source>
        <translation>%1 von %2 wird von %3 genutzt (/proc/interrupts; die seriellen Ports des Kernels: %4); ISA-Karten teilen sich keine Interrupts.</translation>
    </message>
    <message>
        <source>%1 of %2 is in use by %3 (/proc/interrupts); ISA cards do not share interrupts.</source>
        <translation>%1 von %2 wird von %3 genutzt (/proc/interrupts); ISA-Karten teilen sich keine Interrupts.</translation>
    </message>
    <message>
        <source>%1 of %2 is in use by %3 (the kernel&apos;s serial ports: %4); ISA cards do not share interrupts.</source>
        <translation>%1 von %2 wird von %3 genutzt (die seriellen Ports des Kernels: %4); ISA-Karten teilen sich keine Interrupts.</translation>
    </message>
    <message>
        <source>Checked for other devices&apos; ports against %1.</source>
        <translation>Auf Ports anderer Geräte geprüft anhand von: %1.</translation>
    </message>
    <message>
        <source>Could not check for conflicts with every device&apos;s ports: %1</source>
        <translation>Konflikte mit den Ports aller Geräte konnten nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>Could not check for conflicts: %1</source>
        <translation>Konflikte konnten nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>The kernel makes %1 serial ports, enough for the card&apos;s ports as %2.</source>
        <translation>Der Kernel richtet %1 serielle Ports ein, genug für die Ports der Karte als %2.</translation>
    </message>
</context>
<context>
    <name>LoopbackTest</name>
    <message>
        <source>its settings could not be read (%1)</source>
        <translation>seine Einstellungen konnten nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>its settings could not be recorded first (%1)</source>
        <translation>seine Einstellungen konnten nicht vorher festgehalten werden (%1)</translation>
    </message>
    <message>
        <source>the driver refused the UART&apos;s loopback mode (%1)</source>
        <translation>der Treiber hat den Loopback-Modus des UART abgelehnt (%1)</translation>
    </message>
    <message>
        <source>skipped: process %1 has locked %2 (%3)</source>
        <translation>übersprungen: Prozess %1 hat %2 gesperrt (%3)</translation>
    </message>
    <message>
        <source>skipped: %1 has a lock this program cannot read (%2: %3)</source>
        <translation>übersprungen: %1 hat eine Sperre, die dieses Programm nicht lesen kann (%2: %3)</translation>
    </message>
    <message>
        <source>not tested: %1 could not be locked (%2: %3)</source>
        <translation>nicht getestet: %1 konnte nicht gesperrt werden (%2: %3)</translation>
    </message>
    <message>
        <source>not tested: %1: %2; add yourself to the group dialout (sudo adduser $USER dialout), then log in again</source>
        <translation>nicht getestet: %1: %2; treten Sie der Gruppe dialout bei (sudo adduser $USER dialout) und melden Sie sich neu an</translation>
    </message>
    <message>
        <source>skipped: another program holds %1 for itself</source>
        <translation>übersprungen: ein anderes Programm belegt %1 exklusiv</translation>
    </message>
    <message>
        <source>not tested: %1 does not exist, though the kernel has the port (is /dev managed by udev or devtmpfs here?)</source>
        <translation>nicht getestet: %1 existiert nicht, obwohl der Kernel den Port hat (wird /dev hier von udev oder devtmpfs verwaltet?)</translation>
    </message>
    <message>
        <source>no UART: the kernel could not start %1: %2</source>
        <translation>kein UART: der Kernel konnte %1 nicht starten: %2</translation>
    </message>
    <message>
        <source>not tested: %1</source>
        <translation>nicht getestet: %1</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>in Ordnung</translation>
    </message>
    <message>
        <source>no interrupts (wrong IRQ?): IRQ %1 did not fire while %2 sent %3 bytes, and %4 came back; check the IRQ the card gives this port</source>
        <translation>keine Interrupts (falscher IRQ?): IRQ %1 wurde nicht ausgelöst, während %2 %3 Bytes sendete, und %4 kamen zurück; prüfen Sie den IRQ, den die Karte diesem Port gibt</translation>
    </message>
    <message>
        <source>data lost: %1 of %2 bytes came back changed through the UART&apos;s loopback</source>
        <translation>Daten verloren: %1 von %2 Bytes kamen verändert über den Loopback des UART zurück</translation>
    </message>
    <message>
        <source>data lost: %1 of %2 bytes came back through the UART&apos;s loopback</source>
        <translation>Daten verloren: %1 von %2 Bytes kamen über den Loopback des UART zurück</translation>
    </message>
    <message>
        <source>A record of a loopback test of %1 could not be read, so its settings could not be given back (%2).</source>
        <translation>Eine Aufzeichnung eines Loopback-Tests von %1 konnte nicht gelesen werden, daher konnten seine Einstellungen nicht wiederhergestellt werden (%2).</translation>
    </message>
    <message>
        <source>A loopback test of %1 (process %2) was killed before it could give the device its settings back; they are given back now, and its lock removed.</source>
        <translation>Ein Loopback-Test von %1 (Prozess %2) wurde beendet, bevor er dem Gerät seine Einstellungen zurückgeben konnte; sie werden jetzt wiederhergestellt und seine Sperre entfernt.</translation>
    </message>
    <message>
        <source>A loopback test of %1 (process %2) was killed before it could give the device its settings back, and they cannot be given back now (%3).</source>
        <translation>Ein Loopback-Test von %1 (Prozess %2) wurde beendet, bevor er dem Gerät seine Einstellungen zurückgeben konnte, und sie können jetzt nicht wiederhergestellt werden (%3).</translation>
    </message>
    <message>
        <source>no UART: the kernel found no chip at %1 for %2</source>
        <translation>kein UART: der Kernel fand an %1 keinen Baustein für %2</translation>
    </message>
    <message>
        <source>skipped: %1 is open in process %2</source>
        <translation>übersprungen: %1 ist in Prozess %2 geöffnet</translation>
    </message>
    <message>
        <source>skipped: a program of another user may have %1 open, which this one cannot see</source>
        <translation>übersprungen: ein Programm eines anderen Benutzers hat %1 vielleicht geöffnet, was dieses Programm nicht sehen kann</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>H&amp;ow to use this program</source>
        <translation>&amp;Bedienung dieses Programms</translation>
    </message>
    <message>
        <source>&amp;Technical Support</source>
        <translation>&amp;Technischer Support</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Calibration</source>
        <translation>&amp;Kalibrierung</translation>
    </message>
</context>
<context>
    <name>PortClaims</name>
    <message>
        <source>serial (%1)</source>
        <translation>seriell (%1)</translation>
    </message>
    <message>
        <source>the serial ports in /sys/class/tty</source>
        <translation>die seriellen Ports in /sys/class/tty</translation>
    </message>
    <message>
        <source>%1 PnP device in /sys/bus/pnp</source>
        <translation>%1 PnP-Gerät in /sys/bus/pnp</translation>
    </message>
    <message>
        <source>%1 PnP devices in /sys/bus/pnp</source>
        <translation>%1 PnP-Geräte in /sys/bus/pnp</translation>
    </message>
    <message>
        <source>%1 PCI device in /sys/bus/pci</source>
        <translation>%1 PCI-Gerät in /sys/bus/pci</translation>
    </message>
    <message>
        <source>%1 PCI devices in /sys/bus/pci</source>
        <translation>%1 PCI-Geräte in /sys/bus/pci</translation>
    </message>
    <message>
        <source>%1, so ranges that drivers hold for devices that are neither PnP nor PCI (a parallel port or a sound card set up by hand, say) could not be checked (settings-card run as root checks those too).</source>
        <translation>%1, daher konnten Bereiche, die Treiber für Geräte halten, die weder PnP noch PCI sind (etwa ein von Hand eingerichteter Parallelport oder eine Soundkarte), nicht geprüft werden (settings-card als root prüft auch diese).</translation>
    </message>
</context>
<context>
    <name>PortConfiguration</name>
    <message>
        <source>ports E, F, G, &amp; H</source>
        <translation>Ports E, F, G und H</translation>
    </message>
    <message>
        <source>port %1</source>
        <translation>Port %1</translation>
    </message>
    <message>
        <source>ports %1 and %2 have the same base address</source>
        <translation>die Ports %1 und %2 haben dieselbe Basisadresse</translation>
    </message>
</context>
<context>
    <name>SerialLock</name>
    <message>
        <source>a symbolic link</source>
        <translation>ein symbolischer Link</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>ein FIFO</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>process %1 is gone</source>
        <translation>Prozess %1 existiert nicht mehr</translation>
    </message>
    <message>
        <source>it names no process</source>
        <translation>sie nennt keinen Prozess</translation>
    </message>
    <message>
        <source>it could not be made: %1</source>
        <translation>sie konnte nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>its stale lock could not be replaced: %1</source>
        <translation>ihre veraltete Sperre konnte nicht ersetzt werden: %1</translation>
    </message>
</context>
<context>
    <name>SupportText</name>
    <message>
        <source>There are several ways to get technical support. First and fastest is to skim the relevant sections of the manual. However, some questions require personal assistance, and %1 stands ready to provide that help. You can call us %2 for any of your product questions.<byte value="xd"/>
<byte value="xd"/>
In order to provide the best and fastest support possible, we ask that you be at your computer when you call, and have the %1 product manual and Velmora CD at hand.</source>
        <translation>Es gibt mehrere Wege, technischen Support zu erhalten. Der erste und schnellste ist, die betreffenden Abschnitte des Handbuchs durchzusehen. Manche Fragen erfordern jedoch persönliche Unterstützung, und %1 steht Ihnen dabei gern zur Seite. Bei allen Fragen zu unseren Produkten erreichen Sie uns %2.<byte value="xd"/>
<byte value="xd"/>
Damit wir Ihnen so gut und so schnell wie möglich helfen können, bitten wir Sie, während des Anrufs an Ihrem Computer zu sein und das %1-Produkthandbuch sowie die Velmora CD bereitzuhalten.</translation>
    </message>
</context>
<context>
    <name>TBoardHighlight</name>
    <message>
        <source>%1 has already been assigned to %2.</source>
        <translation>%1 ist bereits %2 zugeordnet.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>%1&apos;s RadioPanel property changed. Synchronize linked component %2?</source>
        <translation>Die Eigenschaft RadioPanel von %1 wurde geändert. Die verknüpfte Komponente %2 synchronisieren?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Explanation</source>
        <translation>Erläuterung</translation>
    </message>
</context>
<context>
    <name>THelpForm</name>
    <message>
        <source>Instructions for Settings utility</source>
        <translation>Anleitung zum Einstellungsprogramm</translation>
    </message>
    <message>
        <source>How to use this program</source>
        <translation>Bedienung dieses Programms</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>Anleitung</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
</context>
<context>
    <name>TLinuxPortsCheckForm</name>
    <message>
        <source>ready</source>
        <translation>bereit</translation>
    </message>
    <message>
        <source>no UART</source>
        <translation>kein UART</translation>
    </message>
    <message>
        <source>not set up</source>
        <translation>nicht eingerichtet</translation>
    </message>
    <message>
        <source>no interrupts</source>
        <translation>keine Interrupts</translation>
    </message>
    <message>
        <source>data lost</source>
        <translation>Daten verloren</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>übersprungen</translation>
    </message>
    <message>
        <source>not tested</source>
        <translation>nicht getestet</translation>
    </message>
    <message>
        <source>Linux Serial Ports Check</source>
        <translation>Prüfung der seriellen Linux-Schnittstellen</translation>
    </message>
    <message>
        <source>Ports</source>
        <translation>Ports</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>Basis</translation>
    </message>
    <message>
        <source>IRQ</source>
        <translation>IRQ</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>The selected port</source>
        <translation>Der ausgewählte Port</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Befehle</translation>
    </message>
    <message>
        <source>Copy commands</source>
        <translation>Befehle kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Test ports</source>
        <translation>Ports testen</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keines</translation>
    </message>
    <message>
        <source>All eight ports are ready.</source>
        <translation>Alle acht Ports sind bereit.</translation>
    </message>
    <message>
        <source>%1 of the eight ports not ready yet.</source>
        <translation>%1 der acht Ports noch nicht bereit.</translation>
    </message>
    <message>
        <source>Note: %1</source>
        <translation>Hinweis: %1</translation>
    </message>
    <message>
        <source>All eight ports passed the loopback test.</source>
        <translation>Alle acht Ports haben den Loopback-Test bestanden.</translation>
    </message>
    <message>
        <source>Loopback test: %1 of the eight ports passed, %2 failed, %3 not tested, %4 skipped.</source>
        <translation>Loopback-Test: %1 der acht Ports bestanden, %2 fehlgeschlagen, %3 nicht getestet, %4 übersprungen.</translation>
    </message>
    <message>
        <source>Port %1, loopback test: %2.</source>
        <translation>Port %1, Loopback-Test: %2.</translation>
    </message>
    <message>
        <source>Port %1: %2.</source>
        <translation>Port %1: %2.</translation>
    </message>
    <message>
        <source>To do (%1): %2</source>
        <translation>Zu erledigen (%1): %2</translation>
    </message>
    <message>
        <source>To do: %1</source>
        <translation>Zu erledigen: %1</translation>
    </message>
</context>
<context>
    <name>TLinuxPortsForm</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>Speichern...</translation>
    </message>
    <message>
        <source>Save the lines for /etc/serial.conf</source>
        <translation>Zeilen für /etc/serial.conf speichern</translation>
    </message>
    <message>
        <source>The lines could not be saved to %1.</source>
        <translation>Die Zeilen konnten nicht in %1 gespeichert werden.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>; choose %1 under &quot;Baud Clock Rate&quot; if its X8 jumper is %2.</source>
        <translation>; wählen Sie unter „Baudtakt“ %1, wenn der X8-Jumper der Karte %2 ist.</translation>
    </message>
    <message>
        <source>fitted</source>
        <translation>gesteckt</translation>
    </message>
    <message>
        <source>not fitted</source>
        <translation>nicht gesteckt</translation>
    </message>
    <message>
        <source>The card&apos;s ports as Linux will see them:</source>
        <translation>Die Ports der Karte, wie Linux sie sehen wird:</translation>
    </message>
    <message>
        <source>Port %1: %2, base %3, IRQ %4</source>
        <translation>Port %1: %2, Basis %3, IRQ %4</translation>
    </message>
    <message>
        <source>Lines for /etc/serial.conf (Debian&apos;s setserial package):</source>
        <translation>Zeilen für /etc/serial.conf (Debian-Paket setserial):</translation>
    </message>
    <message>
        <source>Warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
    <message>
        <source>Note: %1</source>
        <translation>Hinweis: %1</translation>
    </message>
    <message>
        <source>What is left to do:</source>
        <translation>Was noch zu tun ist:</translation>
    </message>
    <message>
        <source>%1. After the restart, &quot;Check Linux ports&quot; in this popup says whether the kernel has every port, and its &quot;Test ports&quot; sends data through each.</source>
        <translation>%1. Nach dem Neustart zeigt „Linux-Ports prüfen“ in diesem Popup, ob der Kernel jeden Port eingerichtet hat, und die dortige Schaltfläche „Ports testen“ sendet Daten über jeden Port.</translation>
    </message>
    <message>
        <source>Note: the devices /etc/serial.conf names could not be read (%1).</source>
        <translation>Hinweis: Die in /etc/serial.conf genannten Geräte konnten nicht gelesen werden (%1).</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Simulated card (in memory)</source>
        <translation>Simulierte Karte (im Speicher)</translation>
    </message>
    <message>
        <source>Simulated card: %1</source>
        <translation>Simulierte Karte: %1</translation>
    </message>
    <message>
        <source>ORVANTNT.SYS not detected. Please copy ORVANTNT.SYS into [NT]/system32/drivers and re-run this setup program.</source>
        <translation>ORVANTNT.SYS wurde nicht gefunden. Bitte kopieren Sie ORVANTNT.SYS nach [NT]/system32/drivers und starten Sie dieses Einrichtungsprogramm erneut.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Actual: %1</source>
        <translation>Ist: %1</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Einrichtung</translation>
    </message>
    <message>
        <source>Card picture</source>
        <translation>Abbildung der Karte</translation>
    </message>
    <message>
        <source>between 8 am and 5 pm Pacific Time at (555) 555-0142</source>
        <translation>zwischen 8 und 17 Uhr pazifischer Zeit unter (555) 555-0142</translation>
    </message>
    <message>
        <source>Baud clock rate settings</source>
        <translation>Einstellungen des Baudtakts</translation>
    </message>
    <message>
        <source>This jumper chooses between a standard baud clock and a high-speed baud clock.</source>
        <translation>Dieser Jumper wählt zwischen einem Standard-Baudtakt und einem Hochgeschwindigkeits-Baudtakt.</translation>
    </message>
    <message>
        <source>Baud clock jumper</source>
        <translation>Baudtakt-Jumper</translation>
    </message>
    <message>
        <source>Baud clock rate</source>
        <translation>Baudtakt</translation>
    </message>
    <message>
        <source>X1 (up to 115,200 baud)</source>
        <translation>X1 (bis 115.200 Baud)</translation>
    </message>
    <message>
        <source>X8 (up to 921,600 baud)</source>
        <translation>X8 (bis 921.600 Baud)</translation>
    </message>
    <message>
        <source>Control base address settings</source>
        <translation>Einstellungen der Steuerbasisadresse</translation>
    </message>
    <message>
        <source>Enter the control base address(in hex) on the left, then set the card&apos;s control base address jumpers to match the ones on the right.</source>
        <translation>Geben Sie links die Steuerbasisadresse (hexadezimal) ein und setzen Sie dann die Jumper der Steuerbasisadresse auf der Karte so, wie rechts gezeigt.</translation>
    </message>
    <message>
        <source>If the card can&apos;t be set to that address, a similar address the card can be set to will appear below the invalid one, and the jumpers will be displayed for that address.</source>
        <translation>Lässt sich die Karte nicht auf diese Adresse einstellen, erscheint unter der ungültigen Adresse eine ähnliche, die sich einstellen lässt, und die Jumper werden für diese Adresse angezeigt.</translation>
    </message>
    <message>
        <source>Port disable jumper</source>
        <translation>Jumper zur Port-Deaktivierung</translation>
    </message>
    <message>
        <source>Address jumper A9</source>
        <translation>Adress-Jumper A9</translation>
    </message>
    <message>
        <source>Address jumper A8</source>
        <translation>Adress-Jumper A8</translation>
    </message>
    <message>
        <source>Address jumper A7</source>
        <translation>Adress-Jumper A7</translation>
    </message>
    <message>
        <source>Address jumper A6</source>
        <translation>Adress-Jumper A6</translation>
    </message>
    <message>
        <source>Address jumper A5</source>
        <translation>Adress-Jumper A5</translation>
    </message>
    <message>
        <source>Actual control base address</source>
        <translation>Tatsächliche Steuerbasisadresse</translation>
    </message>
    <message>
        <source>Control base address</source>
        <translation>Steuerbasisadresse</translation>
    </message>
    <message>
        <source>Port disable settings</source>
        <translation>Einstellungen zur Port-Deaktivierung</translation>
    </message>
    <message>
        <source>This jumper disables the COM ports. With it installed, only the control registers are available. This is generally only useful during setup; see the Port Resources highlight (also available under the Settings menu) for the procedure involving the DF jumper.</source>
        <translation>Dieser Jumper deaktiviert die COM-Ports. Ist er gesteckt, sind nur die Steuerregister verfügbar. Das ist im Allgemeinen nur während der Einrichtung sinnvoll; das Vorgehen mit dem DF-Jumper beschreibt die Markierung „Port-Ressourcen“ (auch im Menü „Einstellungen“ erreichbar).</translation>
    </message>
    <message>
        <source>Port disable</source>
        <translation>Port-Deaktivierung</translation>
    </message>
    <message>
        <source>Enable Ports</source>
        <translation>Ports aktivieren</translation>
    </message>
    <message>
        <source>Disable Ports</source>
        <translation>Ports deaktivieren</translation>
    </message>
    <message>
        <source>Connector P2</source>
        <translation>Steckverbinder P2</translation>
    </message>
    <message>
        <source>Connector P2 contains serial ports A-D.</source>
        <translation>Steckverbinder P2 enthält die seriellen Ports A-D.</translation>
    </message>
    <message>
        <source>Connector P3</source>
        <translation>Steckverbinder P3</translation>
    </message>
    <message>
        <source>Connector P3 contains serial ports E-H.</source>
        <translation>Steckverbinder P3 enthält die seriellen Ports E-H.</translation>
    </message>
    <message>
        <source>The COM ports&apos; base addresses and IRQs are set by this setup program. This involves some steps:</source>
        <translation>Die Basisadressen und IRQs der COM-Ports werden mit diesem Einrichtungsprogramm eingestellt. Dazu sind einige Schritte nötig:</translation>
    </message>
    <message>
        <source>- Set the card&apos;s various jumpers (including installing the DF jumper) with the other highlights in this setup program.</source>
        <translation>- Setzen Sie die verschiedenen Jumper der Karte (einschließlich des DF-Jumpers) mithilfe der anderen Markierungen in diesem Einrichtungsprogramm.</translation>
    </message>
    <message>
        <source>- Shut down the stack, add the card, and start back up.</source>
        <translation>- Fahren Sie den Stack herunter, setzen Sie die Karte ein und starten Sie ihn wieder.</translation>
    </message>
    <message>
        <source>- Re-run this setup program to configure these resources. Make sure the control base address is set correctly in this setup program via the highlight in the lower right.</source>
        <translation>- Starten Sie dieses Einrichtungsprogramm erneut, um diese Ressourcen zu konfigurieren. Achten Sie darauf, dass die Steuerbasisadresse in diesem Einrichtungsprogramm über die Markierung unten rechts richtig eingestellt ist.</translation>
    </message>
    <message>
        <source>- Shut down the stack, remove the DF jumper on the card, and start back up. Your card will then be ready for use!</source>
        <translation>- Fahren Sie den Stack herunter, entfernen Sie den DF-Jumper von der Karte und starten Sie ihn wieder. Danach ist Ihre Karte einsatzbereit!</translation>
    </message>
    <message>
        <source>Port resources settings</source>
        <translation>Einstellungen der Port-Ressourcen</translation>
    </message>
    <message>
        <source>I/O Addr.</source>
        <translation>E/A-Adr.</translation>
    </message>
    <message>
        <source>Port %1 base address</source>
        <translation>Basisadresse von Port %1</translation>
    </message>
    <message>
        <source>%1 spinner</source>
        <translation>%1, Drehfeld</translation>
    </message>
    <message>
        <source>IRQ for port A</source>
        <translation>IRQ für Port A</translation>
    </message>
    <message>
        <source>IRQ for port B</source>
        <translation>IRQ für Port B</translation>
    </message>
    <message>
        <source>IRQ for port C</source>
        <translation>IRQ für Port C</translation>
    </message>
    <message>
        <source>IRQ for port D</source>
        <translation>IRQ für Port D</translation>
    </message>
    <message>
        <source>IRQ for ports E to H</source>
        <translation>IRQ für die Ports E bis H</translation>
    </message>
    <message>
        <source>Configure Port Resources...</source>
        <translation>Port-Ressourcen festlegen...</translation>
    </message>
    <message>
        <source>Use These Resources</source>
        <translation>Ressourcen übernehmen</translation>
    </message>
    <message>
        <source>Check Linux ports</source>
        <translation>Linux-Ports prüfen</translation>
    </message>
    <message>
        <source>Control Base Address</source>
        <translation>Steuerbasisadresse</translation>
    </message>
    <message>
        <source>Baud Clock Rate</source>
        <translation>Baudtakt</translation>
    </message>
    <message>
        <source>Port Resources</source>
        <translation>Port-Ressourcen</translation>
    </message>
    <message>
        <source>Port Disable</source>
        <translation>Port-Deaktivierung</translation>
    </message>
    <message>
        <source>P2 Highlight</source>
        <translation>P2-Markierung</translation>
    </message>
    <message>
        <source>P3 Highlight</source>
        <translation>P3-Markierung</translation>
    </message>
    <message>
        <source>Another program is using the card&apos;s configuration registers. Waiting until it has finished...</source>
        <translation>Ein anderes Programm verwendet gerade die Konfigurationsregister der Karte. Es wird gewartet, bis es fertig ist...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Waiting for the Card</source>
        <translation>Warten auf die Karte</translation>
    </message>
    <message>
        <source>Error: %1 is invalid.</source>
        <translation>Fehler: Die Einstellung „%1“ ist ungültig.</translation>
    </message>
    <message>
        <source>Invalid Setting</source>
        <translation>Ungültige Einstellung</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid hexadecimal value.</source>
        <translation>„%1“ ist kein gültiger Hexadezimalwert.</translation>
    </message>
    <message>
        <source>Error: control base address %1 is invalid.</source>
        <translation>Fehler: Die Steuerbasisadresse %1 ist ungültig.</translation>
    </message>
    <message>
        <source>ORVANTNT.SYS not detected. %1</source>
        <translation>ORVANTNT.SYS wurde nicht gefunden. %1</translation>
    </message>
    <message>
        <source>The setup program will now try to access the card. Only continue if the base address has been set correctly(Settings | Base Address) and the card is installed.</source>
        <translation>Das Einrichtungsprogramm versucht jetzt, auf die Karte zuzugreifen. Fahren Sie nur fort, wenn die Basisadresse richtig eingestellt ist (Einstellungen | Steuerbasisadresse) und die Karte eingebaut ist.</translation>
    </message>
    <message>
        <source>Access Warning</source>
        <translation>Zugriffswarnung</translation>
    </message>
    <message>
        <source>Nothing has been read from the card.</source>
        <translation>Es wurde nichts von der Karte gelesen.</translation>
    </message>
    <message>
        <source>base address for port %1</source>
        <translation>Basisadresse für Port %1</translation>
    </message>
    <message>
        <source>IRQ for ports E, F, G, &amp; H</source>
        <translation>IRQ für die Ports E, F, G und H</translation>
    </message>
    <message>
        <source>Error: %1.</source>
        <translation>Fehler: %1.</translation>
    </message>
    <message>
        <source>The setup program will now write the port resources. If they conflict with another device in your system, neither may function once the DF jumper is removed. Are you sure you want to use these resources?</source>
        <translation>Das Einrichtungsprogramm schreibt jetzt die Port-Ressourcen. Stehen sie im Konflikt mit einem anderen Gerät in Ihrem System, funktioniert nach dem Entfernen des DF-Jumpers möglicherweise keines der beiden Geräte. Möchten Sie diese Ressourcen wirklich verwenden?</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>Nothing has been written to the card.</source>
        <translation>Es wurde nichts auf die Karte geschrieben.</translation>
    </message>
    <message>
        <source>Warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
    <message>
        <source>The resources have been written to the card. You will now need to shut down the stack, remove the DF jumper, and start back up. Your card will then be ready for use!</source>
        <translation>Die Ressourcen wurden auf die Karte geschrieben. Fahren Sie jetzt den Stack herunter, entfernen Sie den DF-Jumper und starten Sie ihn wieder. Danach ist Ihre Karte einsatzbereit!</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>Linux Serial Ports</source>
        <translation>Serielle Linux-Schnittstellen</translation>
    </message>
    <message>
        <source>The card did not keep the base addresses written for ports %1. Check the control base address and the DF jumper, then configure the port resources again.</source>
        <translation>Die Karte hat die für die Ports %1 geschriebenen Basisadressen nicht übernommen. Prüfen Sie die Steuerbasisadresse und den DF-Jumper und legen Sie die Port-Ressourcen dann erneut fest.</translation>
    </message>
    <message>
        <source>The card did not keep the base address written for port %1. Check the control base address and the DF jumper, then configure the port resources again.</source>
        <translation>Die Karte hat die für Port %1 geschriebene Basisadresse nicht übernommen. Prüfen Sie die Steuerbasisadresse und den DF-Jumper und legen Sie die Port-Ressourcen dann erneut fest.</translation>
    </message>
    <message>
        <source>No port resources have been written to the card at %1 from this computer, so there is nothing to check the kernel&apos;s serial ports against. Write them first with &quot;Configure Port Resources...&quot;.</source>
        <translation>Von diesem Computer aus wurden noch keine Port-Ressourcen auf die Karte bei %1 geschrieben, daher gibt es nichts, womit sich die seriellen Schnittstellen des Kernels vergleichen ließen. Schreiben Sie sie zuerst mit „Port-Ressourcen festlegen...“.</translation>
    </message>
    <message>
        <source>Check Linux Ports</source>
        <translation>Linux-Ports prüfen</translation>
    </message>
</context>
<context>
    <name>TPCIForm</name>
    <message>
        <source>%1 Cards installed</source>
        <translation>Installierte %1-Karten</translation>
    </message>
</context>
<context>
    <name>TSetupSupporter</name>
    <message>
        <source>%1 Series Settings Program</source>
        <translation>Einstellungsprogramm für die %1-Serie</translation>
    </message>
    <message>
        <source>%1 Settings Program</source>
        <translation>Einstellungsprogramm für %1</translation>
    </message>
    <message>
        <source>No Card Found</source>
        <translation>Keine Karte gefunden</translation>
    </message>
    <message>
        <source>No %1 Series Card Found</source>
        <translation>Keine Karte der %1-Serie gefunden</translation>
    </message>
    <message>
        <source>No %1 Found</source>
        <translation>Keine %1 gefunden</translation>
    </message>
    <message>
        <source>Display %1 Cards Installed</source>
        <translation>Installierte %1-Karten anzeigen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Kanal %1</translation>
    </message>
    <message>
        <source>Error: calibration begun, but OnGetCalibString isn&apos;t assigned.</source>
        <translation>Fehler: Die Kalibrierung wurde gestartet, aber OnGetCalibString ist nicht zugewiesen.</translation>
    </message>
    <message>
        <source>OnGetCalibString Not Assigned</source>
        <translation>OnGetCalibString nicht zugewiesen</translation>
    </message>
    <message>
        <source>Total A/D failure. The card may not be installed, or it may be installed at a different base address.</source>
        <translation>Totalausfall des A/D-Wandlers. Möglicherweise ist die Karte nicht eingebaut oder unter einer anderen Basisadresse installiert.</translation>
    </message>
    <message>
        <source>Total A/D failure</source>
        <translation>Totalausfall des A/D-Wandlers</translation>
    </message>
</context>
<context>
    <name>TTechForm</name>
    <message>
        <source>Technical Support</source>
        <translation>Technischer Support</translation>
    </message>
</context>
<context>
    <name>TextWindow</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Timer</name>
    <message>
        <source>Not enough timers available</source>
        <translation>Nicht genügend Timer verfügbar</translation>
    </message>
</context>
<context>
    <name>WriteJournal</name>
    <message>
        <source>before its first register</source>
        <translation>vor seinem ersten Register</translation>
    </message>
    <message>
        <source>after register %1 of %2</source>
        <translation>nach Register %1 von %2</translation>
    </message>
    <message>
        <source>The last write to the card at %1 stopped %2, so the card may hold a mix of old and new values. Write the port resources again before using the ports (record: %4).</source>
        <translation>Der letzte Schreibvorgang auf die Karte an %1 brach %2 ab, daher kann die Karte eine Mischung aus alten und neuen Werten enthalten. Schreiben Sie die Port-Ressourcen erneut, bevor Sie die Ports nutzen (Aufzeichnung: %4).</translation>
    </message>
    <message>
        <source>The last write to the card at %1 stopped %2 (%3), so the card may hold a mix of old and new values. Write the port resources again before using the ports (record: %4).</source>
        <translation>Der letzte Schreibvorgang auf die Karte an %1 brach %2 ab (%3), daher kann die Karte eine Mischung aus alten und neuen Werten enthalten. Schreiben Sie die Port-Ressourcen erneut, bevor Sie die Ports nutzen (Aufzeichnung: %4).</translation>
    </message>
</context>
</TS>
