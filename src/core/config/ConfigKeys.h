#pragma once
// The keys of tconfig.ini and the control or field each one fills, in the
// order in which the configuration is read.
#include "form/Form.h"

#include <vector>

namespace brivon {

enum class KeyType { Text, Bool, Int, DateTime };

struct ConfigKey {
    const char* section;
    const char* key;
    KeyType type;
    const char* defaultValue;         // "1"/"0" for booleans
    Control Form::*control = nullptr; // edit box, check box, tool button or first radio button
    QString Form::*field = nullptr;   // or a shared field
};

// Every key read at load, in reading order (the CfgOsc rows and the date are apart).
const std::vector<ConfigKey>& configKeys();
const ConfigKey& configKey(const char* section, const char* key);

// The fourteen process tool buttons of the transfer page, with their Carga keys, in table order.
struct ProcessKey {
    const char* key;
    Control Form::*button;
};
const std::vector<ProcessKey>& processKeys();

// The store pre-configuration rows: key, default and the three radio buttons (Si, No, Sin cambios).
struct CfgOscRow {
    const char* key;
    int defaultValue;
    Control Form::*si;
    Control Form::*no;
    Control Form::*sinCambios;
};
const std::vector<CfgOscRow>& cfgOscRows();

// The radio pairs whose second button is checked when the first ended unchecked.
const std::vector<std::pair<Control Form::*, Control Form::*>>& radioPairs();

} // namespace brivon
