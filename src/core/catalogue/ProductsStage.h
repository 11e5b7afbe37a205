#pragma once
// Stage 3b, "Artículos / Precios / Stock": the ERP's articles as shop
// products with their names, models, pictures, prices of up to ten tariffs,
// stock, weight, tax class, maker, category, range, offers and flags, and the
// products that left the selection switched off. The tariffs and customer
// groups of the same stage are in TariffsStage.
#include "staging/StageRunner.h"

#include <QHash>

namespace brivon {

class Form;
struct TransferContext;

// The articles select: one row per article and tariff, rows of one article
// together in the order of the article ids (their tariffs in no order);
// names, texts and pictures left out in a prices-and-stock run. It asks the
// ERP for the character set of the articles' text column.
QString ConsultaArticulos(Form& form);
// The same rows in their original form: the warehouses joined and grouped,
// sorted by article, default web tariff first, then tariff. The stage does
// not use it; it is the reference ConsultaArticulos must agree with.
QString ConsultaArticulosAgrupada(const Form& form);
void CrearArticulosWeb(Form& form);
// One staged row per article: its first tariff row gives precio and tarifa,
// the following ones precio2/tarifa2 to precio10/tarifa10.
// ivasRechazados: VAT types the shop did not get; their articles are left out.
StagingLoad CargarArticulosWeb(Form& form, const QHash<qint64, QString>* ivasRechazados = nullptr);
// The articles in range (activities, not discontinued, published when
// chosen), whatever their tariffs and dates: the total of both articles
// fillers' progress labels, counted without joining the tariffs.
int totalArticulos(Form& form);

// The articles in range (as totalArticulos counts them), once each: the
// products outside it are switched off.
QString ConsultaArticulosExistentes(const Form& form);
void CrearArticulosExistentesWeb(Form& form);
StagingLoad CargarArticulosExistentesWeb();

void ActualizarProducts(TransferContext& ctx);

// The whole stage, from the four selects to the dropped staging tables.
void etapaArticulos(TransferContext& ctx);

} // namespace brivon
