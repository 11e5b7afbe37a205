-- Web orders waiting in the shop (status 1), with their customers, written as
-- the shop's checkout writes them with prices shown without VAT: totals of
-- the lines' shown prices, one tax line per rate, the shipping module's VAT
-- in the tax lines and the total.
--   101  customer 1, already linked to ERP customer 1 by its upper-case e-mail;
--        delivered to the customer's own address; two plain lines; flat
--        shipping with a 21 % tax class.
--   102  customer 501, unknown to the ERP; a new delivery address that the
--        customer's address book holds; a format line (box of 12) and a
--        plain one; a payment method the ERP knows.
--   103  customer 502, ERP customer 5 by e-mail (the ERP has it in mixed
--        case), while shop customer 5 is someone else; two status-1 history
--        lines; a payment method the ERP does not know; sent abroad, where
--        the shop charges no VAT.
--   104  that other customer 5, unknown to the ERP.

INSERT INTO customers (customers_id, customers_gender, customers_firstname, customers_lastname,
  customers_email_address, customers_default_address_id, customers_telephone, customers_password, customers_nif) VALUES
  (1, 'm', 'Juan', 'Pérez García', 'JUAN.PEREZ@EXAMPLE.COM', 1000000001, '941000001', 'x', '16000001A'),
  (5, 'f', 'Otra', 'Clienta', 'otra@tienda.example', 7, '600000005', 'x', ''),
  (501, 'f', 'Ana', 'Web', 'Ana@Web.example', 8, '600000501', 'x', ''),
  (502, 'm', 'Pedro', 'Núñez', 'pedro.nunez@example.com', 9, '600000502', 'x', '');

INSERT INTO customers_info (customers_info_id, customers_info_number_of_logons) VALUES (1, 1), (5, 1), (501, 1), (502, 1);

INSERT INTO address_book (address_book_id, customers_id, entry_gender, entry_firstname, entry_lastname,
  entry_street_address, entry_postcode, entry_city, entry_country_id) VALUES
  (1000000001, 1, 'm', 'Juan', 'Pérez García', 'Calle Mayor 1, 2º B', '26001', 'Logroño', 195),
  (7, 5, 'f', 'Otra', 'Clienta', 'Calle Otra 7', '26002', 'Logroño', 195),
  (8, 501, 'f', 'Ana', 'Web', 'Calle Ana 8', '26003', 'Logroño', 195),
  (10, 501, 'f', 'Casa Playa', '', 'Paseo Marítimo 10', '03001', 'Alicante', 195),
  (9, 502, 'm', 'Pedro', 'Núñez', 'Rua de Santa Catarina 20', '1200-401', 'Lisboa', 171);

INSERT INTO customers_basket (customers_id, products_id, customers_basket_quantity) VALUES (5, '1', 1), (502, '2', 3);

INSERT INTO orders (orders_id, customers_id, customers_name, customers_company, customers_street_address, customers_city,
  customers_postcode, customers_state, customers_country, customers_telephone, customers_email_address,
  customers_address_format_id, delivery_name, delivery_street_address, delivery_city, delivery_postcode,
  delivery_state, delivery_country, delivery_address_format_id, billing_name, billing_street_address, billing_city,
  billing_postcode, billing_country, billing_address_format_id, payment_method, date_purchased, orders_status) VALUES
  (101, 1, 'Juan Pérez García', NULL, 'Calle Mayor 1, 2º B', 'Logroño', '26001', 'La Rioja', 'España', '941000001',
   'JUAN.PEREZ@EXAMPLE.COM', 1, 'Juan Pérez García', 'Calle Mayor 1, 2º B', 'Logroño', '26001', 'La Rioja', 'España', 1,
   'Juan Pérez García', 'Calle Mayor 1, 2º B', 'Logroño', '26001', 'España', 1, 'Contado', '2026-11-30 12:00:00', 1),
  (102, 501, 'Ana Web', NULL, 'Calle Ana 8', 'Logroño', '26003', 'La Rioja', 'España', '600000501',
   'Ana@Web.example', 1, 'Casa Playa', 'Paseo Marítimo 10', 'Alicante', '03001', 'Alicante', 'España', 1,
   'Ana Web', 'Calle Ana 8', 'Logroño', '26003', 'España', 1, 'Tarjeta de crédito', '2026-11-30 13:00:00', 1),
  (103, 502, 'Pedro Núñez', NULL, 'Rua de Santa Catarina 20', 'Lisboa', '1200-401', 'Lisboa', 'Portugal', '600000502',
   'pedro.nunez@example.com', 1, 'Pedro Núñez', 'Rua de Santa Catarina 20', 'Lisboa', '1200-401', 'Lisboa', 'Portugal', 1,
   'Pedro Núñez', 'Rua de Santa Catarina 20', 'Lisboa', '1200-401', 'Portugal', 1, 'Pago desconocido', '2026-11-30 14:00:00', 1),
  (104, 5, 'Otra Clienta', NULL, 'Calle Otra 7', 'Logroño', '26002', 'La Rioja', 'España', '600000005',
   'otra@tienda.example', 1, 'Otra Clienta', 'Calle Otra 7', 'Logroño', '26002', 'La Rioja', 'España', 1,
   'Otra Clienta', 'Calle Otra 7', 'Logroño', '26002', 'España', 1, 'Contado', '2026-11-30 15:00:00', 1);

INSERT INTO orders_status_history (orders_id, orders_status_id, date_added, customer_notified, comments) VALUES
  (101, 1, '2026-11-30 12:00:00', 1, 'Entregar por la tarde'),
  (102, 1, '2026-11-30 13:00:00', 1, NULL),
  (103, 1, '2026-11-30 14:00:00', 1, 'primera'),
  (103, 1, '2026-11-30 14:05:00', 0, 'segunda'),
  (104, 1, '2026-11-30 15:00:00', 1, NULL);

INSERT INTO orders_products (orders_products_id, orders_id, products_id, products_model, products_name, products_price,
  final_price, products_tax, products_quantity) VALUES
  (1001, 101, 1, 'ACE001', 'Aceite de oliva virgen extra 1L', 8.5, 8.5, 21, 2),
  (1002, 101, 5, 'VIN001', 'Vino tinto Rioja Gran Reserva', 20, 20, 21, 1),
  (1003, 102, 1, 'ACE001', 'Aceite de oliva virgen extra 1L', 8.5, 94.8, 10, 2),
  (1004, 102, 3, 'CON001', 'Atún claro pack 3', 3.25, 3.25, 10, 3),
  (1005, 103, 15, 'VIN003', 'Cava Brut Nature', 12, 12, 0, 1),
  (1006, 104, 2, 'ACE002', 'Aceite de girasol', 4.1, 4.1, 10, 1);

INSERT INTO products_options_values (products_options_values_id, language_id, products_options_values_name) VALUES
  (1, 1, 'Caja (-0.6€) (12 uds.)'), (1, 3, 'Caja (-0.6€) (12 uds.)');
INSERT INTO products_attributes (products_id, options_id, options_values_id, options_values_price, price_prefix) VALUES
  (1, 1, 1, 86.3, '+');
INSERT INTO orders_products_attributes (orders_id, orders_products_id, products_options, products_options_values,
  options_values_price, price_prefix) VALUES
  (102, 1003, 'CAJA', 'Caja (-0.6€) (12 uds.)', 86.3, '+');

INSERT INTO orders_total (orders_id, title, text, value, class, sort_order) VALUES
  (101, 'Subtotal:', '37,00€', 37, 'ot_subtotal', 1),
  (101, 'Tarifa plana (Envío a domicilio peninsular):', '12,10€', 12.10, 'ot_shipping', 2),
  (101, 'IVA 21%:', '10,31€', 10.31, 'ot_tax', 3),
  (101, 'Total:', '59,41€', 59.41, 'ot_total', 4),
  (102, 'Subtotal:', '199,35€', 199.35, 'ot_subtotal', 1),
  (102, 'Descuento pago con tarjeta:', '-3,99€', -3.99, 'ot_payment', 2),
  (102, 'IVA 10%:', '19,54€', 19.54, 'ot_tax', 3),
  (102, 'Total:', '214,90€', 214.90, 'ot_total', 4),
  (103, 'Subtotal:', '12,00€', 12, 'ot_subtotal', 1),
  (103, 'Total:', '12,00€', 12, 'ot_total', 2),
  (104, 'Subtotal:', '4,10€', 4.10, 'ot_subtotal', 1),
  (104, 'IVA 10%:', '0,41€', 0.41, 'ot_tax', 2),
  (104, 'Total:', '4,51€', 4.51, 'ot_total', 3);
