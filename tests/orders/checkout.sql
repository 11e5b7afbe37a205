-- Web orders as osCommerce 2.2 RC2a's checkout_process.php writes them, for a
-- cart of 2 x article 3 at 3.95 (10 % VAT) and 1 x article 1 in its "pack"
-- format at 11.70 + 0.30 (21 % VAT), with flat shipping of 5.00, paid cash on
-- delivery by customer 1, whose last name is empty, to the customer's main
-- address. The checkout writes the order, its totals and its history line,
-- then each line with its attributes; a line that fails (a model or an
-- option value too long for a strict-mode shop) leaves the order half-written.
--
-- Prices shown without VAT (orders 201-204): each unit price rounded to
-- cents, times the quantity (7.90 and 12.00, subtotal 19.90); the VAT of each
-- rate on those (0.79 and 2.52); a shipping module with a tax class adds its
-- VAT (1.05) to its rate's tax line and to the total, never to the shipping.
--   201  flat shipping without a tax class: total 19.90 + 3.31 + 5.00 = 28.21.
--   202  flat shipping with the 21 % class: total 29.26.
--   203  201 stopped after its first line (the second line's model was too long).
--   204  201 stopped before its first line.
-- Prices shown with VAT (orders 211-214): each unit price rounded to cents
-- plus its VAT rounded to cents (4.35 and 14.52), times the quantity (8.70
-- and 14.52, subtotal 23.22); the VAT taken out of those (8.70 - 8.70 / 1.10
-- = 0.7909 and 2.52); a shipping module with a tax class adds its VAT to the
-- shipping too.
--   211  flat shipping without a tax class: total 23.22 + 5.00 = 28.22.
--   212  flat shipping with the 21 % class: shipping 6.05, total 29.27.
--   213, 214  as 203 and 204.

UPDATE customers SET customers_lastname = '' WHERE customers_id = 1;
UPDATE address_book SET entry_lastname = '' WHERE address_book_id = 1000000001;

-- Two option values of article 1 whose names share their first 32 characters.
DELETE FROM products_options_values;
DELETE FROM products_attributes;
INSERT INTO products_options (products_options_id, language_id, products_options_name) VALUES (1, 1, 'Formato'), (1, 3, 'Formato');
INSERT INTO products_options_values (products_options_values_id, language_id, products_options_values_name) VALUES
  (1, 1, 'Botellas de aceite de oliva virgen, caja (-0.6€) (12 uds.)'),
  (1, 3, 'Botellas de aceite de oliva virgen, caja (-0.6€) (12 uds.)'),
  (2, 1, 'Botellas de aceite de oliva virgen, pack (+0.3€) (6 uds.)'),
  (2, 3, 'Botellas de aceite de oliva virgen, pack (+0.3€) (6 uds.)');
INSERT INTO products_attributes (products_id, options_id, options_values_id, options_values_price, price_prefix) VALUES
  (1, 1, 1, 0.6, '-'), (1, 1, 2, 0.3, '+');

CREATE TEMPORARY TABLE pedido_tienda (orders_id int);
INSERT INTO pedido_tienda VALUES (201), (202), (203), (204), (211), (212), (213), (214);

INSERT INTO orders (orders_id, customers_id, customers_name, customers_company, customers_street_address,
  customers_suburb, customers_city, customers_postcode, customers_state, customers_country, customers_telephone,
  customers_email_address, customers_address_format_id, delivery_name, delivery_company, delivery_street_address,
  delivery_suburb, delivery_city, delivery_postcode, delivery_state, delivery_country, delivery_address_format_id,
  billing_name, billing_company, billing_street_address, billing_suburb, billing_city, billing_postcode, billing_state,
  billing_country, billing_address_format_id, payment_method, cc_type, cc_owner, cc_number, cc_expires, date_purchased,
  orders_status, currency, currency_value)
SELECT orders_id, 1, 'Juan ', '', 'Calle Mayor 1, 2º B', '', 'Logroño', '26001', 'La Rioja', 'España', '941000001',
  'JUAN.PEREZ@EXAMPLE.COM', 1, 'Juan', '', 'Calle Mayor 1, 2º B', '', 'Logroño', '26001', 'La Rioja', 'España', 1,
  'Juan ', '', 'Calle Mayor 1, 2º B', '', 'Logroño', '26001', 'La Rioja', 'España', 1, 'Contra reembolso', '', '', '',
  '', '2026-12-01 10:00:00', 1, 'EUR', 1.000000 FROM pedido_tienda;

INSERT INTO orders_status_history (orders_id, orders_status_id, date_added, customer_notified, comments)
SELECT orders_id, 1, '2026-12-01 10:00:00', 1, '' FROM pedido_tienda;

INSERT INTO orders_total (orders_id, title, text, value, class, sort_order) VALUES
  (201, 'Subtotal:', '19,90€', 19.9, 'ot_subtotal', 1),
  (201, 'Tarifa Plana (Tarifa Fija):', '5,00€', 5, 'ot_shipping', 2),
  (201, 'IVA 10%:', '0,79€', 0.79, 'ot_tax', 3),
  (201, 'IVA 21%:', '2,52€', 2.52, 'ot_tax', 3),
  (201, '<b>Total</b>:', '<b>28,21€</b>', 28.21, 'ot_total', 4),
  (202, 'Subtotal:', '19,90€', 19.9, 'ot_subtotal', 1),
  (202, 'Tarifa Plana (Tarifa Fija):', '5,00€', 5, 'ot_shipping', 2),
  (202, 'IVA 10%:', '0,79€', 0.79, 'ot_tax', 3),
  (202, 'IVA 21%:', '3,57€', 3.57, 'ot_tax', 3),
  (202, '<b>Total</b>:', '<b>29,26€</b>', 29.26, 'ot_total', 4),
  (211, 'Subtotal:', '23,22€', 23.22, 'ot_subtotal', 1),
  (211, 'Tarifa Plana (Tarifa Fija):', '5,00€', 5, 'ot_shipping', 2),
  (211, 'IVA 10%:', '0,79€', 0.7909, 'ot_tax', 3),
  (211, 'IVA 21%:', '2,52€', 2.52, 'ot_tax', 3),
  (211, '<b>Total</b>:', '<b>28,22€</b>', 28.22, 'ot_total', 4),
  (212, 'Subtotal:', '23,22€', 23.22, 'ot_subtotal', 1),
  (212, 'Tarifa Plana (Tarifa Fija):', '6,05€', 6.05, 'ot_shipping', 2),
  (212, 'IVA 10%:', '0,79€', 0.7909, 'ot_tax', 3),
  (212, 'IVA 21%:', '3,57€', 3.57, 'ot_tax', 3),
  (212, '<b>Total</b>:', '<b>29,27€</b>', 29.27, 'ot_total', 4);
INSERT INTO orders_total (orders_id, title, text, value, class, sort_order)
SELECT p.orders_id, t.title, t.text, t.value, t.class, t.sort_order FROM orders_total t
  JOIN pedido_tienda p ON p.orders_id IN (t.orders_id + 2, t.orders_id + 3) WHERE t.orders_id IN (201, 211);

INSERT INTO orders_products (orders_products_id, orders_id, products_id, products_model, products_name, products_price,
  final_price, products_tax, products_quantity)
SELECT orders_id * 10 + 1, orders_id, 3, 'CON001', 'Atún claro pack 3', 3.95, 3.95, 10, 2
  FROM pedido_tienda WHERE orders_id % 10 <> 4;
INSERT INTO orders_products (orders_products_id, orders_id, products_id, products_model, products_name, products_price,
  final_price, products_tax, products_quantity)
SELECT orders_id * 10 + 2, orders_id, 1, 'ACEITE-OLIVA-VIRGEN-1L', 'Aceite de oliva virgen extra 1L', 11.7, 12, 21, 1
  FROM pedido_tienda WHERE orders_id % 10 IN (1, 2);
INSERT INTO orders_products_attributes (orders_id, orders_products_id, products_options, products_options_values,
  options_values_price, price_prefix)
SELECT orders_id, orders_id * 10 + 2, 'Formato', 'Botellas de aceite de oliva virgen, pack (+0.3€) (6 uds.)', 0.3, '+'
  FROM pedido_tienda WHERE orders_id % 10 IN (1, 2);

DROP TEMPORARY TABLE pedido_tienda;
