CREATE TABLE b (a); /* it's; here */
INSERT INTO b VALUES (1);
