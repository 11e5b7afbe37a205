#pragma once
// "Conectar todo" and "Desconectar todo", and the bindings of every connect button.
#include <QString>

namespace brivon {

class Form;

void btConectarTodoClick(Form& form, const QString& sender);
void btDesconectarTodoClick(Form& form, const QString& sender);

void registerConnections(Form& form);

} // namespace brivon
