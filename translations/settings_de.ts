<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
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
</TS>
