<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>HmsRow</name>
    <message numerus="yes">
        <source>The stored value, %n second(s), is outside what this row can show. It stays as it is unless you move the bars.</source>
        <translation>
            <numerusform>The stored value, %n second(s), is outside what this row can show. It stays as it is unless you move the bars.</numerusform>
            <numerusform>The stored value, %n second(s), is outside what this row can show. It stays as it is unless you move the bars.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LimitNotices</name>
    <message numerus="yes">
        <source>%n hours</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
</context>
</TS>
