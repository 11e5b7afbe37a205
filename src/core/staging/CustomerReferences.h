#pragma once
// The shop tables that hold a customer's id, and the column that holds it:
// moving a customer to another number moves every row of these (tables a
// shop lacks are passed over by the callers).

namespace brivon {

struct ReferenciaCliente {
    const char* tabla;
    const char* columna;
};

inline constexpr ReferenciaCliente kReferenciasCliente[] = {
    {"customers", "customers_id"},
    {"customers_info", "customers_info_id"},
    {"customers_points_pending", "customer_id"},
    {"address_book", "customers_id"},
    {"customers_basket", "customers_id"},
    {"customers_basket_attributes", "customers_id"},
    {"orders", "customers_id"},
    {"products_notifications", "customers_id"},
    {"reviews", "customers_id"},
    {"whos_online", "customer_id"},
};

} // namespace brivon
