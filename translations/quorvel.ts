<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>AdminBridge</name>
    <message>
        <source>Setup</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Autostart</name>
    <message>
        <source>Couldn&apos;t write the file %1, which starts Quorvel when you log in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t remove the file %1, which starts Quorvel when you log in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

Check that the folder is yours and writable, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutostartSwitch</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ByteFormat</name>
    <message>
        <source>%1 TB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 kB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Quorvel keeps the time of dial-up, mobile broadband and other metered connections, per user and provider, and hangs up when a time limit is reached. It lives as an icon in the notification area; started again, it brings its window forward.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for the options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Quorvel from within your desktop session, or under a virtual display (xvfb-run -a quorvel).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no X11 display can be reached (DISPLAY is &apos;%1&apos;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no Wayland display can be reached (WAYLAND_DISPLAY is &apos;%1&apos;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the graphical display cannot be reached (DISPLAY is &apos;%1&apos;, WAYLAND_DISPLAY is &apos;%2&apos;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print every user x ISP counter as csv or json, and end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print the Black box lines read into fields as csv or json, of every user and ISP or of the USER and ISP given, and end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --export-log: only this user&apos;s lines, and of them only this ISP&apos;s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give one of --export and --export-log</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DaysChart</name>
    <message>
        <source>%1 h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection time per day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No days to show.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous billing period from %1: %2. Current billing period from %3: %4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day limit: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chosen day: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>day limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data volume per day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not available</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DaysView</name>
    <message>
        <source>Choose a user and an ISP to see their days.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This billing period so far: %1, %2 a day. At that rate: %3 by %4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No month limit is set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The month limit of %1 is reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The month limit of %1 would be reached on %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The month limit of %1 would not be reached in this period.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The month limit is %1; nothing is used yet to reckon when.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection &amp;time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data &amp;volume</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>You have never used %1 with Quorvel before. Please select the date when this ISP starts billing you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new billing period for %1 has began</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 left (session)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 left (day)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 left (month)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel could not hang up %1: the system refused to end the connection. It is still up and still timed. Hang up by hand, in the network settings or at the modem; Quorvel tries again every second.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Couldn&apos;t read the Black box log %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportSource</name>
    <message>
        <source>Couldn&apos;t read the settings: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t read the user and ISP lists: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpOpener</name>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t find the help page of Quorvel. It belongs at %1.

Install Quorvel again to restore it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HmsRow</name>
    <message>
        <source>hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>The stored value, %n second(s), is outside what this row can show. It stays as it is unless you move the bars.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LimitNotices</name>
    <message>
        <source>%1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 left before the session limit. The connection will be hung up when it is reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 left before today&apos;s limit. The connection will be hung up when it is reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 left before this billing period&apos;s limit. The connection will be hung up when it is reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session limit is reached: Quorvel hangs up the connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today&apos;s limit is reached: Quorvel hangs up the connection. You can connect again tomorrow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This billing period&apos;s limit is reached: Quorvel hangs up the connection. You can connect again in the next billing period.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 % of today&apos;s data volume limit is used, %2 left. The connection will be hung up when it is reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 % of this billing period&apos;s data volume limit is used, %2 left. The connection will be hung up when it is reached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today&apos;s data volume limit is reached: Quorvel hangs up the connection. You can connect again tomorrow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This billing period&apos;s data volume limit is reached: Quorvel hangs up the connection. You can connect again in the next billing period.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LineExportWriter::Sink</name>
    <message>
        <source>the output took only part of it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t write the export: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogExport</name>
    <message>
        <source>Couldn&apos;t export the Black box to %1: %2.

Choose a folder you may write in, with room on its disk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export the Black box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogLinesModel</name>
    <message>
        <source>Blank line</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PairDialog</name>
    <message>
        <source>Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PairEdits</name>
    <message>
        <source>The settings database did not accept the changes (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>of user %1 on ISP %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>of ISP %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 could not be written: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The stored %1 %2 is not a number Quorvel can read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A connection through %1 is being timed right now. Change its timers once the connection has ended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A volume limit must be more than 0 bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A volume limit must be more than 0. Enter a number of MB or GB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A volume limit can be at most %1 GB. Enter a smaller number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A volume limit must be at least 1 byte. Enter a larger number.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordChange</name>
    <message>
        <source>Change password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password change canceled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Currently, the only existant user is </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>. Passwords are not used when the only existant user is Supervisor. You can add users in the Admin tab of the setup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>please enter your new password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>please re-enter your new password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t modify the password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings file could not be written; the old password is still in force. Check that the disk is not full, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You made an error while re-entering the password, please retry again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuorvelApp</name>
    <message>
        <source>Only one instance of Quorvel<byte value="xd"/>
can be run at the same time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel has created the Supervisor account. Currently, the account has no password but you can add one by clicking on Password in the main window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t create the data folder %1.

Check that the folder can be created, then start Quorvel again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings file %1 was damaged and could not be read.

It has been kept as %2, and Quorvel starts with fresh settings: the stored times and options begin again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t open the settings file %1:
%2

Quorvel cannot keep times without it. Check that the file and its folder are yours and writable, then start Quorvel again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel is already running; its window has been brought forward.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Removal</name>
    <message>
        <source>%1 %2: %3. Check that the folder belongs to you and can be written, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open the Black box folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 is nested too deeply to be removed. Remove it by hand, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not examine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not remove the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings database did not accept the change (%1). Nothing was removed from it; try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user list cannot be read from the settings database. Nothing was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is connected and being timed right now. Delete the user once the connection has ended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user or ISP list cannot be read from the settings database. Nothing was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A connection through %1 is being timed right now. Remove the ISP once the connection has ended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a mount point inside the user&apos;s folder (another file system or a bind mount of another folder); Quorvel does not remove what lies on it. Unmount it, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Nothing was removed; the user is still listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Before that, %1 files and folders of the user&apos;s Black box were removed; the user is still listed, with the password and counters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Nothing was removed; the ISP is still listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Before that, %1 Black box logs of the ISP were removed; the ISP is still listed, with its counters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user&apos;s Black box (%1 files and folders) was removed, but the settings database did not accept the change (%2): the user is still listed, with the password and counters. Try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Black box logs of the ISP were removed, but the settings database did not accept the change (%2): the ISP is still listed, with its counters. Try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> The user was deleted; Quorvel removes the empty folder at its next start.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SetupOptions</name>
    <message>
        <source>Warning! You have reached your maximum connect time this session!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! You have reached your maximum connect time for today!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning! You have reached your maximum connect time this month!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>XDG_RUNTIME_DIR (%1) cannot be used; a second start finds this Quorvel through %2 instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t create the lock file %1, which keeps a second Quorvel from running on the same data:
%2

Check that the folder is yours and writable, then start Quorvel again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrayFollower</name>
    <message>
        <source>Quorvel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop has no notification area (system tray), so Quorvel keeps its window on the screen instead of an icon. If a panel with a notification area starts later, Quorvel moves into it.

Closing the window minimises it; to quit, press Ctrl+Q or choose File &gt; Quit (F10 shows the menu bar).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t show this again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VolumeRow</name>
    <message>
        <source>Data received and sent together. Decimal units, as providers bill: 1 MB = 1,000,000 bytes, 1 GB = 1,000,000,000 bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 unit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmAboutBox</name>
    <message>
        <source>About %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer has been running for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection-time keeper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2 and %3.</source>
        <comment>hours, minutes and seconds</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2.</source>
        <comment>minutes and seconds</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1.</source>
        <comment>seconds</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free software under the GNU General Public License, version 3 or later.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmAddUser</name>
    <message>
        <source>User Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-enter the password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theses characters not allowed in a name: \ / : * ? &quot; &lt; &gt; |</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Both password must be the same.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is a special reserved name, you cannot use it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type a name for the new user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A user name cannot be &quot;.&quot; or &quot;..&quot;, nor hold control characters such as tabs or line breaks. Choose another name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> already exist in the user list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t create user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user list, the user&apos;s folder in %1 or the password could not be written, so the user was not added. Check that the folder is yours and the disk is not full, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmAjustement</name>
    <message>
        <source> Day:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Month:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timers adjustment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t adjust the timers of %1 on %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmBlackbox</name>
    <message>
        <source>Black box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: An * means that Quorvel has been stopped during this connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection time is probably higher.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Date         Start       End      Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make sure your printer is online then click ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system has no default printer. Choose one in the system&apos;s printer settings, then press Print again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The default printer did not take the document. Check that it is connected and accepting jobs in the system&apos;s printer settings, then press Print again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The print server did not answer. The document may still be printed once it answers; check the print queue in the system&apos;s printer settings before pressing Print again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;User:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;ISP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Billing periods</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printing is not installed with this Quorvel: its printing module is missing or cannot be loaded. Install Quorvel again, then press Print again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmHelp</name>
    <message>
        <source>Quorvel Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;ontents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help page</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmMoreStats</name>
    <message>
        <source>More statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Show statistics for </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> [user] statistics </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> [isp] statistics </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of connection:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average connection time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> On all ISPs </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> On all ISPs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Only on [isp] </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %1 statistics </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Only on %1 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data received:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data sent:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data in all:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmQuorvel</name>
    <message>
        <source>Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only the Supervisor can quit Quorvel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Month:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A connection was detected, do you want to time it ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you quit, new connections will be no longer timed. Do you want to quit ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only the Supervisor is allowed to access the setup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel: limit near</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Start Quorvel when I log in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel: limit reached</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmReset</name>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Select a timer to reset </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t reset the timers of %1 on %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmResetDate</name>
    <message>
        <source>Billing date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Billing day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t save the billing date of %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was changed. Check that the disk is not full and that the settings file can be written, then press OK again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmSetup</name>
    <message>
        <source>Session warning:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day warning:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Month warning:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Admin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Misc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Black Box: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Black boxes: ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check Black boxes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> When a connection is detected: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Start timers automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Start timers on demand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Users:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISP&apos;s:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Users</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISP&apos;s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Set time limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust &amp;time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Reset time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set &amp;billing date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Main window always on top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Display which timer in tooltip when minimized ? </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t save the options: the settings database did not accept them (%1).

Nothing was stored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must enter some text or use the default warning text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t load user list: %1

Close Setup and open it again; if this goes on, the settings database may be damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t load the ISP list: %1

Close Setup and open it again; if this goes on, the settings database may be damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must first select a user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You cannot remove the %1 user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removing a user also removes his Black box. We recommend to print it before proceeding.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete user %1 now ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t remove user %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must select a user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must select an ISP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must first select an ISP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the date when ISP %1 starts billing you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove ISP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removing an ISP deletes all traces of it in Quorvel.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove ISP %1 ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t remove ISP %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Start Quorvel when I log in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t change the file %1, which starts Quorvel when you log in.

Check that the folder is yours and writable, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Notice before a limit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minutes before a limit that a notice comes, 0 for none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove &amp;ISP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Volume notice at:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> % of the limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share of a data volume limit, in percent, at which a notice comes, 0 for none</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmSupervisor</name>
    <message>
        <source>Supervisor password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supervisor password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmSwitchUser</name>
    <message>
        <source>Select a username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t load user list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings file could not be read. Close other programs that may be using it, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must select a user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad password: Closing internet connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aborted login: Closing internet connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login timeout: Closing internet connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t close connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection is still up: Quorvel will ask again who is connecting. To end it, disconnect from the network settings or at the modem.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmTimeLimit</name>
    <message>
        <source> Session:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Day:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Month:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t save the time limits of %1 on %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Day data:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Month data:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmWarning</name>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data volume limit for today has been reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data volume limit for this billing period has been reached</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
