CREATE TABLE `it's` (a);
INSERT INTO `it's` VALUES (1);
