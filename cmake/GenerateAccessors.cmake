# Generates Settings.h and Settings.cpp (class Settings: one getter and one setter per key)
# from the table of keys. Run as: cmake -DTABLE=... -DOUT_DIR=... -P GenerateAccessors.cmake
file(STRINGS "${TABLE}" lines)
set(decls "")
set(defs "")
set(rows "")
set(count 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" f "${line}")
  list(LENGTH f n)
  if(n LESS 4)
    message(FATAL_ERROR "${TABLE}: malformed row: ${line}")
  endif()
  list(GET f 0 kind)
  list(GET f 1 key)
  list(GET f 2 form)
  list(GET f 3 def)
  set(name "${key}")
  if(n GREATER 4)
    list(GET f 4 name)
  endif()
  if(kind STREQUAL "Setup" OR kind STREQUAL "Users" OR kind STREQUAL "ISP")
    set(gp "")
    set(sp "")
    set(section "QStringLiteral(\"${kind}\")")
  elseif(kind STREQUAL "User")
    set(gp "const QString &user")
    set(sp "const QString &user, ")
    set(section "userSection(user)")
  elseif(kind STREQUAL "Isp")
    set(gp "const QString &isp")
    set(sp "const QString &isp, ")
    set(section "ispSection(isp)")
  elseif(kind STREQUAL "Pair")
    set(gp "const QString &user, const QString &isp")
    set(sp "const QString &user, const QString &isp, ")
    set(section "pairSection(user, isp)")
  else()
    message(FATAL_ERROR "${TABLE}: unknown section kind ${kind}")
  endif()
  if(form STREQUAL "int")
    if(NOT def MATCHES "^-?[0-9]+$")
      message(FATAL_ERROR "${TABLE}: integer key ${key} has default ${def}")
    endif()
    string(APPEND decls "    std::optional<qint32> Get${name}(${gp}) const;\n    bool Set${name}(${sp}qint32 value);\n")
    string(APPEND defs "std::optional<qint32> Settings::Get${name}(${gp}) const\n{\n    return getInt(${section}, \"${key}\", ${def});\n}\n\n")
    string(APPEND defs "bool Settings::Set${name}(${sp}qint32 value)\n{\n    return putInt(${section}, \"${key}\", value);\n}\n\n")
    set(deftext "\"${def}\"")
  elseif(form STREQUAL "int64")
    if(NOT def MATCHES "^-?[0-9]+$")
      message(FATAL_ERROR "${TABLE}: integer key ${key} has default ${def}")
    endif()
    string(APPEND decls "    std::optional<qint64> Get${name}(${gp}) const;\n    bool Set${name}(${sp}qint64 value);\n")
    string(APPEND defs "std::optional<qint64> Settings::Get${name}(${gp}) const\n{\n    return getInt64(${section}, \"${key}\", Q_INT64_C(${def}));\n}\n\n")
    string(APPEND defs "bool Settings::Set${name}(${sp}qint64 value)\n{\n    return putInt64(${section}, \"${key}\", value);\n}\n\n")
    set(deftext "\"${def}\"")
  elseif(form STREQUAL "text" OR form STREQUAL "date" OR form STREQUAL "list")
    if(NOT def STREQUAL "\"\"")
      message(FATAL_ERROR "${TABLE}: text key ${key} must default to \"\"")
    endif()
    string(APPEND decls "    std::optional<QString> Get${name}(${gp}) const;\n    bool Set${name}(${sp}const QString &value);\n")
    string(APPEND defs "std::optional<QString> Settings::Get${name}(${gp}) const\n{\n    return getText(${section}, \"${key}\");\n}\n\n")
    string(APPEND defs "bool Settings::Set${name}(${sp}const QString &value)\n{\n    return putText(${section}, \"${key}\", value);\n}\n\n")
    set(deftext "\"\"")
  else()
    message(FATAL_ERROR "${TABLE}: unknown form ${form} of ${key}")
  endif()
  string(APPEND rows "    {SettingsKey::${kind}, \"${key}\", \"${form}\", ${deftext}},\n")
  math(EXPR count "${count} + 1")
endforeach()

set(header "// Generated from src/settings/keys.table by cmake/GenerateAccessors.cmake; do not edit.
#pragma once

#include \"settings/SettingsBase.h\"

#include <array>

struct SettingsKey
{
    enum Kind { Setup, Users, ISP, User, Isp, Pair };
    Kind kind;
    const char *key;
    const char *form;
    const char *defaultText;
};

class Settings : public SettingsBase
{
public:
    using SettingsBase::SettingsBase;

    static const std::array<SettingsKey, ${count}> Keys;

${decls}};
")
set(source "// Generated from src/settings/keys.table by cmake/GenerateAccessors.cmake; do not edit.
#include \"settings/Settings.h\"

const std::array<SettingsKey, ${count}> Settings::Keys = {{
${rows}}};

${defs}")
file(CONFIGURE OUTPUT "${OUT_DIR}/Settings.h" CONTENT "${header}" @ONLY)
file(CONFIGURE OUTPUT "${OUT_DIR}/Settings.cpp" CONTENT "${source}" @ONLY)
